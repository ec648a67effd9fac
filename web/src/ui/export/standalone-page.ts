import highlight from "../../styles/highlight.css?raw";
import markdown from "../../styles/markdown.css?raw";
import theme from "../../styles/theme.css?raw";

const KATEX_STYLESHEET = "https://cdn.jsdelivr.net/npm/katex@0.16.45/dist/katex.min.css";

const baseSections = import.meta.glob<string>("../../styles/base/*.css", {
  query: "?raw",
  import: "default",
  eager: true,
});

// In the viewer the panes scroll and the body doesn't; a saved page has only its body.
const EXPORT_LAYOUT = `
body { margin: 0; background: var(--bg); color: var(--fg); }
body > .markdown-body { max-width: 80ch; margin: 0 auto; padding: 2rem 1.5rem; }
body { overflow: visible; }
`;

const STYLESHEETS = {
  "base.css": Object.values(baseSections).join("\n"),
  "theme.css": theme,
  "markdown.css": markdown,
  "highlight.css": highlight,
  "export layout": EXPORT_LAYOUT,
};

function escapeHtmlText(text: string): string {
  return text
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;");
}

export function buildStandaloneHtml(articleHtml: string, title: string, themeName: string): string {
  const styles = Object.entries(STYLESHEETS).map(
    ([name, text]) => `/* === ${name} === */\n${text}`,
  );
  return `<!DOCTYPE html>
<html lang="en" data-theme="${escapeHtmlText(themeName)}">
<head>
<meta charset="utf-8">
<title>${escapeHtmlText(title)}</title>
<link rel="stylesheet" href="${KATEX_STYLESHEET}" crossorigin="anonymous">
<style>
${styles.join("\n")}
</style>
</head>
<body>
${articleHtml}
</body>
</html>
`;
}
