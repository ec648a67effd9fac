import type { Box, Point, Size } from "../../../base/geometry";
import { clamp } from "../../../base/math";

const GAP = 8;

export interface Placement extends Point {
  /** Set when neither side of the link has room for the whole card, which then scrolls. */
  height?: number;
}

/** Where along one side the card starts: the first start that fits, else clamped to the room. */
function firstFitting(starts: number[], room: number): number {
  return starts.find((start) => start >= 0 && start <= room) ?? clamp(starts[0] ?? 0, 0, room);
}

/** Below the link, else above it; where neither has room, the side with more, and shorter. */
function placeVertically(link: Box, card: Size, window: Size): Pick<Placement, "y" | "height"> {
  const below = link.top + link.height + GAP;
  const above = link.top - GAP - card.height;
  const room = window.height - card.height;
  if (below <= room) return { y: below };
  if (above >= 0) return { y: above };
  const roomBelow = window.height - GAP - below;
  const roomAbove = link.top - 2 * GAP;
  if (roomBelow >= roomAbove) return { y: below, height: Math.max(roomBelow, 0) };
  return { y: GAP, height: roomAbove };
}

/**
 * Below the link and centred on it; else above; else flush with its left or right edge; always
 * inside the window, and never over the link. CSS anchor positioning would say the same, but
 * WebKit gets that wrong in a scrolled pane.
 */
export function placeCard(link: Box, card: Size, window: Size): Placement {
  const spare = link.width - card.width;
  return {
    x: firstFitting(
      [link.left + spare / 2, link.left, link.left + spare],
      window.width - card.width,
    ),
    ...placeVertically(link, card, window),
  };
}
