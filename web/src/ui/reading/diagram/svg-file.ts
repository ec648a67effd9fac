import { fileName } from "../../../base/file-name";
import { STDIN_PATH } from "../../../host/types";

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

/** The diagram as a file of its own, without the viewer's pan and zoom. */
export function serializeSvg(svg: SVGSVGElement): string {
  const copy = svg.cloneNode(true) as SVGSVGElement;
  copy.style.removeProperty("transform");
  letLabelsOverflow(copy);
  // The serialiser declares the SVG and XLink namespaces wherever they are missing.
  return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}`;
}

export function svgSuggestedName(path: string | undefined): string {
  const name = path && path !== STDIN_PATH ? fileName(path) : "";
  const dot = name.lastIndexOf(".");
  return `${(dot > 0 ? name.slice(0, dot) : name) || "diagram"}-diagram.svg`;
}
