import { describe, expect, test } from "vitest";
import { breakPoints, LONGEST_PIECE } from "../src/render/long-words";
import { fitInto, NATURAL_VIEW, visiblePart, zoomAbout } from "../src/ui/reading/diagram/view";
import { placeCard } from "../src/ui/reading/preview/placement";
import { steppedDelta, typographyFrom } from "../src/ui/reading/typography-settings";

const size = (width: number, height: number) => ({ width, height });

describe("diagram views", () => {
  test.each([
    [size(100, 50), { scale: 1, tx: 150, ty: 75 }],
    [size(720, 100), { scale: 0.5, tx: 20, ty: 75 }],
    [size(0, 100), NATURAL_VIEW],
  ])("%j is centred and never enlarged", (content, view) => {
    expect(fitInto(size(400, 200), content, 20)).toEqual(view);
  });

  test.each([
    [1, 2, { scale: 2, tx: -10, ty: -10 }],
    [4, 100, { scale: 8, tx: -10, ty: -10 }],
    [0.5, 0.1, { scale: 0.25, tx: 5, ty: 5 }],
    [0.1, 0.9, { scale: 0.1, tx: 0, ty: 0 }],
  ])("zooming from %d by %d keeps the point and the bounds", (scale, factor, view) => {
    expect(zoomAbout({ scale, tx: 0, ty: 0 }, factor, { x: 10, y: 10 })).toEqual(view);
  });

  test("the visible part is clipped to the diagram", () => {
    const part = visiblePart({ scale: 2, tx: 40, ty: -100 }, size(200, 200), size(500, 120));
    expect(part).toEqual({ left: 0, top: 50, width: 80, height: 70 });
  });
});

test.each([
  ["below and centred", 380, 100, 300, { x: 230, y: 128 }],
  ["above near the bottom", 380, 500, 300, { x: 230, y: 192 }],
  ["flush left near the left edge", 10, 100, 300, { x: 10, y: 128 }],
  ["flush right near the right edge", 750, 100, 300, { x: 450, y: 128 }],
  [
    "below and shorter, where neither side has room and below has more",
    380,
    200,
    400,
    {
      x: 230,
      y: 228,
      height: 364,
    },
  ],
  [
    "above and shorter, where neither side has room and above has more",
    380,
    380,
    400,
    {
      x: 230,
      y: 8,
      height: 364,
    },
  ],
])("a preview card goes %s", (_, left, top, height, place) => {
  expect(placeCard({ left, top, ...size(40, 20) }, size(340, height), size(800, 600))).toEqual(
    place,
  );
});

test("typography settings fall back field by field and stay in range", () => {
  expect(typographyFrom({ preset: "toString", family: "sans", delta: 9 })).toEqual({
    preset: "normal",
    family: "sans",
    delta: 6,
  });
  expect(typographyFrom({ preset: "cozy", family: 1, delta: 1.5 })).toEqual({
    preset: "cozy",
    family: "serif",
    delta: 0,
  });
  expect([steppedDelta(4, 1), steppedDelta(5, 1), steppedDelta(-6, -1)]).toEqual([6, 5, -6]);
});

describe("a very long word breaks once in each piece, never inside a character", () => {
  const long = (length: number, letter = "x") => letter.repeat(length);
  test.each([
    ["words of any number", `${"word ".repeat(1000)}${long(LONGEST_PIECE)}`, []],
    [
      "a long word",
      `ab ${long(2 * LONGEST_PIECE + 1)}`,
      [3 + LONGEST_PIECE, 3 + 2 * LONGEST_PIECE],
    ],
    ["two long words", `${long(LONGEST_PIECE + 1)} ${long(LONGEST_PIECE + 1)}`, [2000, 4002]],
    ["a pair of surrogates", `${long(LONGEST_PIECE - 1)}😀x`, [LONGEST_PIECE + 1]],
    ["a mark for its letter", `${long(LONGEST_PIECE)}\u0301\u0301x`, [LONGEST_PIECE + 2]],
    ["marks to the end", `${long(LONGEST_PIECE)}\u0301`, []],
    [
      "a run of marks longer than any letter carries, in pieces",
      `a${"\u0301".repeat(3 * LONGEST_PIECE)}`,
      Array.from({ length: 23 }, (_, piece) => 1 + 256 * (piece + 1)),
    ],
    [
      "such a run in a long word, and letters after it",
      `${long(LONGEST_PIECE - 10)}${"\u0301".repeat(600)}${long(LONGEST_PIECE)}`,
      [LONGEST_PIECE + 246, LONGEST_PIECE + 502, 2 * LONGEST_PIECE + 32],
    ],
    [
      "a pair and more marks than a letter carries",
      `${long(LONGEST_PIECE - 1)}😀${"\u0301".repeat(40)}`,
      [LONGEST_PIECE + 32],
    ],
  ])("%s", (_, text, points) => {
    expect(breakPoints(text)).toEqual(points);
  });
});
