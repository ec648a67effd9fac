import { region } from "../../../base/dom";
import type { Size } from "../../../base/geometry";
import { saveSvg } from "../../../host/commands";
import { getActiveDocument, PANE_NAMES } from "../../../host/store";
import { onKeysWhile } from "../../input";
import { Overlay } from "../../overlay";
import { onRendered } from "../../panes";
import { resetLater } from "../feedback";
import { hideMinimap, initMinimap, markVisiblePart, showMinimap } from "./minimap";
import { PanZoom } from "./pan-zoom";
import { SVG_NAMESPACE, serializeSvg, svgSuggestedName } from "./svg-file";
import { centreOn, fitInto, NATURAL_VIEW, ZOOM_STEP } from "./view";

/** Of the canvas's smaller side. */
const MARGIN = 0.12;
const MINIMAP_THRESHOLD = 0.95;
const FLASH_MS = 1500;
const STAND_IN = "mermaid-stand-in";

const overlay = new Overlay(region("#mermaid-fullscreen"));
const canvas = region("#mermaid-fullscreen-canvas");
const viewer = new PanZoom(canvas, (view) => markVisiblePart(view, canvas.getBoundingClientRect()));

/** The diagram on show, the viewer it came from, and the empty box that keeps its place there. */
let shown: { svg: SVGSVGElement; inline: PanZoom; standIn: Element } | null = null;
let isSaving = false;

/** Fits the diagram into the canvas as that is now, and returns the diagram's natural size. */
function fit(svg: SVGSVGElement): Size {
  viewer.show(NATURAL_VIEW);
  const natural = svg.getBoundingClientRect();
  const box = canvas.getBoundingClientRect();
  viewer.show(fitInto(box, natural, MARGIN * Math.min(box.width, box.height)));
  return natural;
}

export function openDiagramFullscreen(inline: PanZoom): void {
  const { svg } = inline;
  if (shown || !svg) return;
  inline.reset();
  // The document keeps its height. A copy in its place would have the diagram's ids, whose styles
  // and references would then reach across to the one on show.
  const { width, height } = getComputedStyle(svg);
  const standIn = document.createElementNS(SVG_NAMESPACE, "svg");
  standIn.setAttribute("class", STAND_IN);
  standIn.setAttribute("style", `width: ${width}; height: ${height}`);
  svg.replaceWith(standIn);
  canvas.append(svg);
  shown = { svg, inline, standIn };
  overlay.open(overlay.element);

  const natural = fit(svg);
  if (viewer.view.scale > MINIMAP_THRESHOLD) return;
  showMinimap(svg, natural);
  viewer.show(viewer.view);
}

/** Puts a copy of the diagram on show back in its place, in a copy of the page that holds it. */
export function withShownDiagram(page: Element): void {
  const standIn = shown && page.querySelector(`svg.${STAND_IN}`);
  if (shown && standIn) standIn.replaceWith(shown.svg.cloneNode(true));
}

export function closeDiagramFullscreen(): void {
  if (!shown) return;
  // A diagram drawn again meanwhile has taken the box's place, and this one is out of date.
  if (shown.standIn.parentNode) shown.standIn.replaceWith(shown.svg);
  else shown.svg.remove();
  shown.inline.reset();
  shown = null;
  hideMinimap();
  overlay.close();
}

function refit(): void {
  if (shown) fit(shown.svg);
}

function flash(button: HTMLElement, text: string): void {
  button.dataset.flashOriginal ??= button.textContent ?? "";
  button.textContent = text;
  resetLater(button, FLASH_MS, () => {
    button.textContent = button.dataset.flashOriginal ?? "";
    delete button.dataset.flashOriginal;
  });
}

async function copySvg(button: HTMLElement): Promise<void> {
  if (!shown) return;
  try {
    await navigator.clipboard.writeText(serializeSvg(shown.svg));
    flash(button, "✓");
  } catch {
    flash(button, "✕");
  }
}

async function saveShownSvg(button: HTMLElement): Promise<void> {
  if (!shown || isSaving) return;
  isSaving = true;
  try {
    const name = svgSuggestedName(getActiveDocument()?.path);
    if (await saveSvg(serializeSvg(shown.svg), name)) flash(button, "✓");
  } catch {
    flash(button, "✕");
  } finally {
    isSaving = false;
  }
}

function zoomAtPointer(event: WheelEvent): void {
  event.preventDefault();
  const { left, top } = canvas.getBoundingClientRect();
  const point = { x: event.clientX - left, y: event.clientY - top };
  viewer.zoom(event.deltaY < 0 ? ZOOM_STEP : 1 / ZOOM_STEP, point);
}

/** A drag that ends over another part of the overlay is reported as a click on the overlay. */
function closeOnBackdropClick(): void {
  let isPressOnBackdrop = false;
  overlay.element.addEventListener("mousedown", ({ target }) => {
    isPressOnBackdrop = target === overlay.element;
  });
  overlay.onBackdrop("click", () => isPressOnBackdrop && closeDiagramFullscreen());
}

const BUTTONS: Record<string, (button: HTMLElement) => unknown> = {
  "#mermaid-fs-zoom-in": () => viewer.zoom(ZOOM_STEP),
  "#mermaid-fs-zoom-out": () => viewer.zoom(1 / ZOOM_STEP),
  "#mermaid-fs-reset": refit,
  "#mermaid-fs-copy-svg": copySvg,
  "#mermaid-fs-save-svg": saveShownSvg,
  "#mermaid-fs-close": closeDiagramFullscreen,
};

export function initDiagramFullscreen(): void {
  for (const [selector, action] of Object.entries(BUTTONS)) {
    const button = region(selector);
    button.addEventListener("click", () => action(button));
  }
  canvas.addEventListener("wheel", zoomAtPointer, { passive: false });
  initMinimap((point) => viewer.show(centreOn(viewer.view, point, canvas.getBoundingClientRect())));
  closeOnBackdropClick();
  onKeysWhile(() => overlay.isOpen, { Escape: closeDiagramFullscreen, r: refit, R: refit });
  for (const name of PANE_NAMES) onRendered(name, closeDiagramFullscreen);
}
