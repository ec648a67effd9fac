import { region } from "../../base/dom";
import { boxOf, isShown } from "../../render/blocks";
import { onRendered, paneContainer } from "../panes";
import { Band } from "./band";
import { anchoredHeadings } from "./headings";

const BAND_HEIGHT = 0.15;

const sidebar = region("#sidebar");
const band = new Band({ rootMargin: "0px 0px -85% 0px" }, markActiveHeading);
// A long jump can take a heading past the band without its ever being inside. This one notices.
const aboveBand = new Band(
  { root: paneContainer("primary"), rootMargin: "10000000px 0px -100% 0px" },
  markActiveHeading,
);

let headings: Element[] = [];
let linksById = new Map<string, Element>();
let activeLink: Element | undefined;

function activeHeading(): Element | undefined {
  const line = BAND_HEIGHT * window.innerHeight;
  const isAboveLine = (heading: Element) => boxOf(heading).top < line && isShown(heading);
  return (
    headings.find((heading) => band.inside.has(heading)) ??
    headings.findLast(isAboveLine) ??
    headings[0]
  );
}

function markActiveHeading(): void {
  const link = linksById.get(activeHeading()?.id ?? "");
  if (link === activeLink) return;
  activeLink?.classList.remove("toc-active");
  link?.classList.add("toc-active");
  activeLink = link;
  // A long outline keeps the reader's entry in sight.
  link?.scrollIntoView({ block: "nearest" });
}

/** The observers report once for everything they start to watch, which sets the first mark. */
function watchHeadings(): void {
  linksById = new Map(
    Array.from(sidebar.querySelectorAll("a"), (link) => [link.hash.slice(1), link]),
  );
  headings = anchoredHeadings().filter(({ id }) => linksById.has(id));
  activeLink = undefined;
  band.watch(headings);
  aboveBand.watch(headings);
}

export function initOutlineSpy(): void {
  onRendered("primary", watchHeadings);
  // A long document shows its outline, and the headings near the reader, before it is all in.
  new MutationObserver(watchHeadings).observe(sidebar, { childList: true });
}
