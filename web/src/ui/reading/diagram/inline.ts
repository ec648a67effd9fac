import { el, glyphButton } from "../../../base/dom";
import { PANE_NAMES } from "../../../host/store";
import { onRendered, paneContainer } from "../../panes";
import { openDiagramFullscreen } from "./fullscreen";
import { PanZoom } from "./pan-zoom";
import { fitInto, ZOOM_STEP } from "./view";

const SIDE_MARGIN = 8;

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
  requestAnimationFrame(() => fitToWidth(viewer, svg));
  viewport.addEventListener("dblclick", () => openDiagramFullscreen(viewer));
  block.append(toolbar(viewer));
  block.dataset.odInteractive = "1";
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
