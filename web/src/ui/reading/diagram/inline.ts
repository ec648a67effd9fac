import { el, glyphButton } from "../../../base/dom";
import { PANE_NAMES } from "../../../host/store";
import { redrawDiagrams } from "../../../render/diagrams/render";
import { onRendered, paneContainer } from "../../panes";
import { closeDiagramFullscreen, openDiagramFullscreen } from "./fullscreen";
import { PanZoom } from "./pan-zoom";
import { fitInto, ZOOM_STEP } from "./view";

const SIDE_MARGIN = 8;

const viewers = new WeakMap<HTMLElement, PanZoom>();

function fitToWidth(viewer: PanZoom, svg: SVGSVGElement): void {
  const { width } = viewer.frame.getBoundingClientRect();
  const natural = svg.getBoundingClientRect();
  if (width === 0 || natural.width === 0) return;
  const column = { width, height: Number.POSITIVE_INFINITY };
  viewer.home = { ...fitInto(column, natural, SIDE_MARGIN), ty: 0 };
  viewer.reset();
  if (viewer.home.scale < 1) viewer.frame.style.height = `${natural.height * viewer.home.scale}px`;
}

function toolbar(viewer: PanZoom): HTMLElement {
  const button = glyphButton.bind(null, "mermaid-tool-btn");
  return el(
    "div",
    { class: "mermaid-toolbar" },
    button("+", "Zoom in", () => viewer.zoom(ZOOM_STEP)),
    button("−", "Zoom out", () => viewer.zoom(1 / ZOOM_STEP)),
    button("⟲", "Reset", () => viewer.reset()),
    button("⛶", "Fullscreen", () => openDiagramFullscreen(viewer)),
  );
}

function installDiagramViewer(block: HTMLElement): void {
  const svg = block.querySelector("svg");
  if (!svg || block.dataset.odInteractive) return;
  const viewport = el("div", { class: "mermaid-viewport", tabindex: 0 });
  svg.replaceWith(viewport);
  viewport.append(svg);

  const viewer = new PanZoom(viewport);
  viewers.set(block, viewer);
  requestAnimationFrame(() => fitToWidth(viewer, svg));
  viewport.addEventListener("dblclick", () => openDiagramFullscreen(viewer));
  block.append(toolbar(viewer));
  block.dataset.odInteractive = "1";
}

/**
 * Draws the panes' diagrams again for the look of the moment, and nothing else: each keeps its
 * viewer, zoomed and moved as it was.
 */
export async function redrawPaneDiagrams(): Promise<void> {
  // The diagram on show in full screen would be drawn again behind it.
  closeDiagramFullscreen();
  const keepView = (block: HTMLElement) => {
    const viewer = viewers.get(block);
    viewer?.show(viewer.view);
  };
  await redrawDiagrams(PANE_NAMES.map(paneContainer), keepView);
}

export function initInlineDiagrams(): void {
  for (const name of PANE_NAMES) {
    onRendered(name, () =>
      paneContainer(name)
        .querySelectorAll<HTMLElement>(".mermaid-block")
        .forEach(installDiagramViewer),
    );
  }
}
