import type MarkdownIt from "markdown-it";
import { createSlugger } from "./slugs";
import { headingsOf, type Token } from "./tokens";

export function assignHeadingIds(tokens: Token[]): void {
  const slugger = createSlugger();
  for (const { token, text } of headingsOf(tokens)) {
    const slug = slugger.next(text);
    if (slug) token.attrSet("id", slug);
  }
}

/** Ends every heading that has an id with a link to itself. */
export function headingAnchors(md: MarkdownIt): void {
  md.renderer.rules.heading_open = (tokens, index, options, env, renderer) => {
    env.__odHeadingSlug = tokens[index]?.attrGet("id");
    return renderer.renderToken(tokens, index, options);
  };
  md.renderer.rules.heading_close = (tokens, index, options, env, renderer) => {
    const slug = env.__odHeadingSlug;
    const anchor = `<a class="heading-anchor" href="#${slug}" aria-label="Link to this heading">#</a>`;
    return (slug ? anchor : "") + renderer.renderToken(tokens, index, options);
  };
}
