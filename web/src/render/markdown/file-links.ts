import type MarkdownIt from "markdown-it";

/** Makes links to `file:` addresses too, so that a click on one can say why it goes nowhere. */
export function fileLinks(md: MarkdownIt): void {
  const isValid = md.validateLink;
  md.validateLink = (url) => /^file:/i.test(url.trim()) || isValid(url);
}
