// The library draws a diagram in the live page, where whatever it puts in can load at once, well
// before the drawing is confined to the document's folder. So its source names nothing to load.

/** The library draws an image shape only once it has the image, to know its size. */
const BLANK_IMAGE =
  "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";

/** What in CSS loads what it names; a joiner before the bracket makes it a word CSS ignores. */
const LOADING_FUNCTION = /(url|image|image-set|cross-fade|src)\(/gi;
const WORD_JOINER = "\u2060";

/** The image of a shape in its settings, `A@{ img: "…" }`, as a flowchart or a board has it. */
const SHAPE_IMAGE = /(@\{[^}]*?\bimg\s*:\s*)(?:"[^"]*"|'[^']*'|[^\s,}]+)/g;
/** A participant's icon by address, `properties A: {"icon": "…"}`; one after @ is the diagram's. */
const PARTICIPANT_ICON = /^(\s*properties\b.*"icon"\s*:\s*")(?!@)[^"]*/gm;

/** The source as it is drawn: its words look the same, and nothing in it names what to load. */
export function withoutLoads(source: string): string {
  return source
    .replace(LOADING_FUNCTION, `$1${WORD_JOINER}(`)
    .replace(SHAPE_IMAGE, `$1"${BLANK_IMAGE}"`)
    .replace(PARTICIPANT_ICON, "$1");
}
