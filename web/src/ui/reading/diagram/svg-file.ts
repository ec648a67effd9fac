import { fileName } from "../../../base/file-name";
import { STDIN_PATH } from "../../../host/types";

/** The diagram as a file of its own, without the viewer's pan and zoom. */
export function serializeSvg(svg: SVGSVGElement): string {
  const copy = svg.cloneNode(true) as SVGSVGElement;
  copy.style.removeProperty("transform");
  // The serialiser declares the SVG and XLink namespaces wherever they are missing.
  return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}`;
}

export function svgSuggestedName(path: string | undefined): string {
  const name = path && path !== STDIN_PATH ? fileName(path) : "";
  const dot = name.lastIndexOf(".");
  return `${(dot > 0 ? name.slice(0, dot) : name) || "diagram"}-diagram.svg`;
}
