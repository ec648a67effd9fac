import { el, glyphButton } from "../../../base/dom";
import { PANE_NAMES } from "../../../host/store";
import { DORMANT, WOKEN_EVENT } from "../../../render/blocks";
import { redrawDiagrams } from "../../../render/diagrams/render";
import { onRendered, paneContainer } from "../../panes";
import { closeDiagramFullscreen, openDiagramFullscreen } from "./fullscreen";
import { PanZoom } from "./pan-zoom";
import { fitInto, ZOOM_STEP } from "./view";

const SIDE_MARGIN = 8;

const viewers = new WeakMap<HTMLElement, PanZoom>();
/** The viewers whose diagrams had no width yet, in a block asleep, which fit once it wakes. */
const unfitted = new Set<HTMLElement>();

function fitToWidth(viewer: PanZoom, svg: SVGSVGElement): void {
  const { width } = viewer.frame.getBoundingClientRect();
  const natural = svg.getBoundingClientRect();
  const block = viewer.frame.closest<HTMLElement>(".mermaid-block");
  if (block) unfitted.delete(block);
  if (width === 0 || natural.width === 0) {
    if (block?.closest(`.${DORMANT}`)) unfitted.add(block);
    return;
  }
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

function fitWoken({ target }: Event): void {
  for (const block of unfitted) {
    const viewer = viewers.get(block);
    const svg = block.querySelector("svg");
    if (!block.isConnected) unfitted.delete(block);
    else if (viewer && svg && target instanceof Node && target.contains(block))
      fitToWidth(viewer, svg);
  }
}

export function initInlineDiagrams(): void {
  for (const name of PANE_NAMES) {
    paneContainer(name).addEventListener(WOKEN_EVENT, fitWoken);
    onRendered(name, () =>
      paneContainer(name)
        .querySelectorAll<HTMLElement>(".mermaid-block")
        .forEach(installDiagramViewer),
    );
  }
}
