// The stylesheets that both pages share. Save as HTML embeds the same files.

import.meta.glob("./base/*.css", { eager: true });

import "./theme.css";
import "./markdown.css";
import "./highlight.css";
import "katex/dist/katex.min.css";
