// Findings in the rendered text of the primary pane.

import { flushStyles, textNodes } from "../../../base/dom";
import { SEVERITIES, type Severity, type VerifyFinding } from "../../../document/verify/finding";
import { MISSING_PATH } from "../../../document/verify/path-rules";
import { wake } from "../../../render/blocks";
import { setHighlight } from "../../highlights";
import { paneContainer } from "../../panes";
import { resetLater } from "../../reading/feedback";
import { unfoldTo } from "../../reading/section-folding";

const FLASH_MS = 700;

/** In document order, which footnotes make different from the order of lines. */
function markableElements(): HTMLElement[] {
  return [...paneContainer("primary").querySelectorAll<HTMLElement>("[data-line], code")];
}

/** Finds a finding's block: the first element that starts on its line. */
function blockFinder(elements: HTMLElement[]): (finding: VerifyFinding) => HTMLElement | undefined {
  const blocks = elements.filter((element) => element.hasAttribute("data-line"));
  const byLine = new Map(blocks.toReversed().map((block) => [Number(block.dataset.line), block]));
  return ({ blockLine, line }) => byLine.get(blockLine ?? line);
}

/**
 * A missing path marks just its inline code, the first in its block that reads as the path. Each
 * block's code is read once: 100,000 paths took a fifth of a second when it was read for each.
 */
function targetFinder(): (block: HTMLElement, finding: VerifyFinding) => HTMLElement {
  const codesOf = new Map<HTMLElement, Map<string, HTMLElement>>();
  return (block, { rule, value }) => {
    if (rule !== MISSING_PATH || value === undefined) return block;
    let codes = codesOf.get(block);
    if (!codes) {
      codes = new Map();
      for (const code of block.querySelectorAll("code")) {
        if (!codes.has(code.textContent)) codes.set(code.textContent, code);
      }
      codesOf.set(block, codes);
    }
    return codes.get(value) ?? block;
  };
}

/** A mark covers this much of its block's text at most. */
const LONGEST_MARK = 64 * 1024;

/**
 * A range for each piece of text in the element, which together cover its contents, or its first
 * `LONGEST_MARK` characters. WebKit took most of a minute to paint one range over a paragraph of
 * many thousand elements, and seconds to paint ranges over a line of code of megabytes.
 */
function textRangesOf(element: Element): StaticRangeInit[] {
  const ranges: StaticRangeInit[] = [];
  let left = LONGEST_MARK;
  for (const text of textNodes(element)) {
    if (left <= 0) break;
    const endOffset = Math.min(text.length, left);
    ranges.push({ startContainer: text, startOffset: 0, endContainer: text, endOffset });
    left -= endOffset;
  }
  return ranges;
}

/** A block shows only the most severe of its findings, so that marks don't pile up. */
export function applyVerifyHighlights(findings: VerifyFinding[]): void {
  const markable = findings.length > 0 ? markableElements() : [];
  const blockOf = blockFinder(markable);
  const targetIn = targetFinder();
  const worst = new Map<Element, Severity>();
  for (const severity of SEVERITIES.toReversed()) {
    const targets = new Set<Element>();
    for (const finding of findings) {
      const block = finding.severity === severity && blockOf(finding);
      if (!block) continue;
      if (!worst.has(block)) worst.set(block, severity);
      const target = targetIn(block, finding);
      if (target !== block || worst.get(block) === severity) targets.add(target);
    }
    const ranges = markable.filter((element) => targets.has(element)).flatMap(textRangesOf);
    setHighlight(`verify-${severity}`, ranges);
  }
}

export function jumpToFinding(finding: VerifyFinding): void {
  const block = blockFinder(markableElements())(finding);
  if (!block) return;
  unfoldTo(block);
  wake(block);
  block.scrollIntoView({ block: "nearest", behavior: "smooth" });
  block.classList.remove("verify-flash");
  flushStyles(block);
  block.classList.add("verify-flash");
  resetLater(block, FLASH_MS, () => block.classList.remove("verify-flash"));
}
