import { readFlag, writeFlag } from "../../base/settings";
import { Timer } from "../../base/timer";
import { PANE_NAMES } from "../../host/store";
import { onRendered, paneContainer } from "../panes";
import { Band } from "./band";

/** Both the setting's name and the body's class. */
const NAME = "focus-mode";
/** A diagram's labels are paragraphs too, but a diagram is a picture. */
const BLOCKS = ".markdown-body :is(p, li, blockquote):not(.mermaid-block *)";
const FEWEST_BLOCKS = 3;
const READING_LINE = 0.4;
const DWELL_MS = 80;
const FAST_PX_PER_MS = 2;
const FAST_FOR_MS = 140;
/** Carried by the blocks in the window, which alone change colour gradually. */
const IN_SIGHT = "data-in-sight";

const { classList: bodyClasses } = document.body;
const band = new Band({ rootMargin: "-35% 0px -55% 0px" }, evaluate);
// Thousands of blocks fading at once held the page for seconds, the reader seeing only a few.
const sight = new Band({}, noteSight);
const dwell = new Timer();
const fastScroll = new Timer();

/** The setting; the body's class follows it once the blocks in sight are known. */
let isOn = false;
let marked: Element[] = [];
/** The block that the reading line has reached, and that is marked if the line stays there. */
let candidate: Element | undefined;
let lastScroll: { offset: number; time: number } | undefined;

function mark(blocks: Element[]): void {
  for (const block of marked) block.removeAttribute("data-active");
  for (const block of blocks) block.setAttribute("data-active", "true");
  marked = blocks;
}

/** The shortest block across the reading line, or else the one whose centre is nearest to it. */
function blockAtReadingLine(): Element | undefined {
  const line = READING_LINE * window.innerHeight;
  const boxes = Array.from(band.inside, (block) => {
    const { top, bottom, height } = block.getBoundingClientRect();
    const spansLine = top <= line && line < bottom;
    return { block, spansLine, rank: spansLine ? height : Math.abs((top + bottom) / 2 - line) };
  });
  boxes.sort((a, b) => Number(b.spansLine) - Number(a.spansLine) || a.rank - b.rank);
  return boxes[0]?.block;
}

function noteSight(changed: IntersectionObserverEntry[]): void {
  for (const { target, isIntersecting } of changed)
    target.toggleAttribute(IN_SIGHT, isIntersecting);
  bodyClasses.toggle(NAME, isOn);
}

function evaluate(): void {
  if (bodyClasses.contains("focus-scrolling")) return;
  const block = blockAtReadingLine();
  if (block === candidate) return;
  candidate = block;
  dwell.start(DWELL_MS + 1, () => {
    evaluate();
    if (candidate === block) mark(block ? [block] : []);
  });
}

function setUp(): void {
  const blocks = isOn ? [...document.querySelectorAll(BLOCKS)] : [];
  const isTooShort = blocks.length < FEWEST_BLOCKS;
  dwell.cancel();
  candidate = undefined;
  mark(isTooShort ? blocks : []);
  band.watch(isTooShort ? [] : blocks);
  for (const block of sight.inside) block.removeAttribute(IN_SIGHT);
  sight.watch(blocks);
  // Turned on, the mode waits for the blocks in sight, so that they fade as the rest go dim.
  if (!isOn || blocks.length === 0) bodyClasses.toggle(NAME, isOn);
}

/** Scroll events come once a frame. While they are far apart, the mark stays where it is. */
function checkSpeed({ timeStamp: time }: Event): void {
  if (!isOn) return;
  const offset = paneContainer("primary").scrollTop;
  const previous = lastScroll ?? { offset, time };
  lastScroll = { offset, time };
  if (Math.abs(offset - previous.offset) <= FAST_PX_PER_MS * (time - previous.time)) {
    evaluate();
    return;
  }
  bodyClasses.add("focus-scrolling");
  fastScroll.start(FAST_FOR_MS, () => {
    bodyClasses.remove("focus-scrolling");
    evaluate();
  });
}

function noteSelection(): void {
  const selection = document.getSelection();
  bodyClasses.toggle("focus-selecting", selection?.isCollapsed === false && `${selection}` !== "");
}

export function toggleFocusMode(): void {
  isOn = !isOn;
  writeFlag(NAME, isOn);
  setUp();
}

export function initFocusMode(): void {
  isOn = readFlag(NAME);
  bodyClasses.toggle(NAME, isOn);
  for (const name of PANE_NAMES) onRendered(name, setUp);
  paneContainer("primary").addEventListener("scroll", checkSpeed, { passive: true });
  document.addEventListener("selectionchange", noteSelection);
}
