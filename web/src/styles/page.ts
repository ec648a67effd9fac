// The stylesheets that both pages share. Save as HTML embeds the same files.

// The base sections in cascade order: the frame and its resets first, then each surface.
import "./base/frame.css";
import "./base/focus-mode.css";
import "./base/tabs.css";
import "./base/notices.css";
import "./base/hud.css";
import "./base/find.css";
import "./base/workspace.css";
import "./base/outline.css";
import "./base/diagram-viewer.css";
import "./base/lightbox.css";
import "./base/git-diff.css";
import "./base/shortcuts.css";
import "./base/quick-open.css";
import "./base/preview.css";
import "./base/rest";

import "./theme.css";
import "./markdown.css";
import "./highlight.css";
import "katex/dist/katex.min.css";
