import { fileName } from "../../../base/file-name";
import { STDIN_PATH } from "../../../host/types";
import { GROUND } from "../../../render/diagrams/render";

export const SVG_NAMESPACE = "http://www.w3.org/2000/svg";

/**
 * Labels were measured in the viewer's font, and another program may substitute a wider one:
 * there a label spills out of its box, centred as it was, rather than being cut off.
 */
export function letLabelsOverflow(svg: Element): void {
  for (const box of svg.querySelectorAll<SVGForeignObjectElement>("foreignObject")) {
    box.style.overflow = "visible";
  }
  for (const label of svg.querySelectorAll<HTMLElement>("foreignObject > div")) {
    if (label.style.textAlign !== "center") continue;
    // A table cell would grow to the right only; a flex box overflows on both sides.
    label.style.display = "flex";
    label.style.justifyContent = "center";
  }
}

/**
 * Another program shows the diagram on a ground of its own, often white, which light lines drawn
 * for a dark page vanish on. So it keeps the page colour it was drawn for, as it looked on screen.
 */
function paintGround(svg: SVGSVGElement): void {
  const colour = svg.style.getPropertyValue(GROUND);
  if (!colour) return;
  const ground = document.createElementNS(SVG_NAMESPACE, "rect");
  const { x, y, width, height } = svg.viewBox.baseVal ?? {};
  const box = width && height ? { x, y, width, height } : { width: "100%", height: "100%" };
  for (const [name, value] of Object.entries(box)) ground.setAttribute(name, String(value));
  // Inline, as the diagram's own styles may paint every rectangle.
  ground.setAttribute("style", `fill: ${colour}; stroke: none`);
  svg.prepend(ground);
}

/** The diagram as a file of its own, without the viewer's pan and zoom. */
export function serializeSvg(svg: SVGSVGElement): string {
  const copy = svg.cloneNode(true) as SVGSVGElement;
  copy.style.removeProperty("transform");
  letLabelsOverflow(copy);
  paintGround(copy);
  // The serialiser declares the SVG and XLink namespaces wherever they are missing.
  return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}`;
}

export function svgSuggestedName(path: string | undefined): string {
  const name = path && path !== STDIN_PATH ? fileName(path) : "";
  const dot = name.lastIndexOf(".");
  return `${(dot > 0 ? name.slice(0, dot) : name) || "diagram"}-diagram.svg`;
}
