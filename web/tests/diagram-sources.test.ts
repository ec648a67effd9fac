import { expect, test } from "vitest";
import { withoutLoads } from "../src/render/diagrams/offline";

const BLANK = /"data:image\/gif;base64,[^"]+"/;
const JOINED = "\u2060(";

test.each([
  [
    "classDef c background:url(http://a/b.png)",
    `classDef c background:url${JOINED}http://a/b.png)`,
  ],
  [
    '%%{init: {"themeCSS": "x { b: URL(y) }"}}%%',
    `%%{init: {"themeCSS": "x { b: URL${JOINED}y) }"}}%%`,
  ],
  ["A[a -webkit-image-set(x) and src(y)]", `A[a -webkit-image-set${JOINED}x) and src${JOINED}y)]`],
  ["A[a url (b) or curl]", "A[a url (b) or curl]"],
])("a diagram's styles name nothing to load, and its words look the same: %j", (source, drawn) => {
  expect(withoutLoads(source)).toBe(drawn);
});

test.each([
  ['A@{ img: "http://a/b.png", h: 40 }', /^A@\{ img: BLANK, h: 40 \}$/],
  ["A@{\n  label: x,\n  img: 'b.png'\n}", /^A@\{\n {2}label: x,\n {2}img: BLANK\n\}$/],
  ["A@{ img: http://a/b.png }", /^A@\{ img: BLANK \}$/],
  ['properties A: {"icon": "http://a/b.png", "x": 1}', /^properties A: \{"icon": "", "x": 1\}$/],
  ['properties A: {"icon": "@own"}', /^properties A: \{"icon": "@own"\}$/],
  ["A[img: here] --> B", /^A\[img: here\] --> B$/],
])("a diagram's images are blank while it is drawn: %j", (source, drawn) => {
  const pattern = new RegExp(drawn.source.replace("BLANK", BLANK.source));
  expect(withoutLoads(source)).toMatch(pattern);
});
