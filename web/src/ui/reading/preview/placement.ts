import type { Box, Point, Size } from "../../../base/geometry";
import { clamp } from "../../../base/math";

const GAP = 8;

/**
 * Below the link and centred on it; else above; else flush with its left or right edge; always
 * inside the window. CSS anchor positioning would say the same, but WebKit gets that wrong in a
 * scrolled pane.
 */
export function placeCard(link: Box, card: Size, window: Size): Point {
  const firstFitting = (starts: number[], room: number) =>
    starts.find((start) => start >= 0 && start <= room) ?? clamp(starts[0] ?? 0, 0, room);
  const spare = link.width - card.width;
  return {
    x: firstFitting(
      [link.left + spare / 2, link.left, link.left + spare],
      window.width - card.width,
    ),
    y: firstFitting(
      [link.top + link.height + GAP, link.top - GAP - card.height],
      window.height - card.height,
    ),
  };
}
