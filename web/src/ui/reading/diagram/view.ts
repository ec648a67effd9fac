// The arithmetic of panning and zooming.

import type { Box, Point, Size } from "../../../base/geometry";
import { clamp } from "../../../base/math";

/** A translation followed by a scale about the diagram's top-left corner. */
export interface View {
  scale: number;
  tx: number;
  ty: number;
}

export const NATURAL_VIEW: View = { scale: 1, tx: 0, ty: 0 };
export const ZOOM_STEP = 1.1;

const SMALLEST_SCALE = 0.25;
const LARGEST_SCALE = 8;

/** Centres the content in the box, shrunk to fit but never enlarged. */
export function fitInto(box: Size, content: Size, margin: number): View {
  if (content.width <= 0 || content.height <= 0) return NATURAL_VIEW;
  const scale = Math.min(
    1,
    Math.max(1, box.width - 2 * margin) / content.width,
    Math.max(1, box.height - 2 * margin) / content.height,
  );
  return {
    scale,
    tx: (box.width - content.width * scale) / 2,
    ty: (box.height - content.height * scale) / 2,
  };
}

/** What lies under `point` stays there. */
export function zoomAbout(view: View, factor: number, point: Point): View {
  // A large diagram's fit can be below the smallest scale, and zooming out must not enlarge it.
  const scale = clamp(view.scale * factor, Math.min(SMALLEST_SCALE, view.scale), LARGEST_SCALE);
  if (scale === view.scale) return view;
  const ratio = scale / view.scale;
  return {
    scale,
    tx: point.x - (point.x - view.tx) * ratio,
    ty: point.y - (point.y - view.ty) * ratio,
  };
}

/** Puts a point of the diagram in the middle of the box. */
export function centreOn({ scale }: View, point: Point, box: Size): View {
  return { scale, tx: box.width / 2 - point.x * scale, ty: box.height / 2 - point.y * scale };
}

/** The part of the diagram that the box shows, in the diagram's own pixels. */
export function visiblePart({ scale, tx, ty }: View, box: Size, content: Size): Box {
  const left = clamp(-tx / scale, 0, content.width);
  const top = clamp(-ty / scale, 0, content.height);
  const right = clamp((box.width - tx) / scale, left, content.width);
  const bottom = clamp((box.height - ty) / scale, top, content.height);
  return { left, top, width: right - left, height: bottom - top };
}
