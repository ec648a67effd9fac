import { region } from "../../../base/dom";
import type { Point, Size } from "../../../base/geometry";
import { onDrag } from "../../input";
import { serializeSvg } from "./svg-file";
import { type View, visiblePart } from "./view";

const LONGER_SIDE = 180;

const minimap = region("#mermaid-fullscreen-minimap");
const image = region<HTMLImageElement>("#mermaid-fullscreen-minimap-img");
const rectangle = region("#mermaid-fullscreen-minimap-rect");

let diagram: Size = { width: 0, height: 0 };
/** Mini-map pixels for each of the diagram's. */
let scale = 0;

function setScaledLengths(element: HTMLElement, lengths: object): void {
  for (const [name, length] of Object.entries(lengths)) {
    element.style.setProperty(name, `${length * scale}px`);
  }
}

export function showMinimap(svg: SVGSVGElement, { width, height }: Size): void {
  diagram = { width, height };
  scale = LONGER_SIDE / Math.max(width, height);
  image.src = URL.createObjectURL(new Blob([serializeSvg(svg)], { type: "image/svg+xml" }));
  setScaledLengths(image, diagram);
  minimap.hidden = false;
}

export function hideMinimap(): void {
  URL.revokeObjectURL(image.src);
  image.removeAttribute("src");
  minimap.hidden = true;
}

export function markVisiblePart(view: View, canvas: Size): void {
  if (!minimap.hidden) setScaledLengths(rectangle, visiblePart(view, canvas, diagram));
}

/** `onPick` gets the point of the diagram that the user presses or drags over. */
export function initMinimap(onPick: (point: Point) => void): void {
  const pick = ({ clientX, clientY }: MouseEvent) => {
    const { left, top } = image.getBoundingClientRect();
    onPick({ x: (clientX - left) / scale, y: (clientY - top) / scale });
  };
  onDrag(minimap, {
    start(event) {
      minimap.classList.add("is-dragging");
      pick(event);
    },
    move: pick,
    end: () => minimap.classList.remove("is-dragging"),
  });
}
