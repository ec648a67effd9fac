import { expect, test } from "vitest";
import { splitFrontMatter } from "../src/render/front-matter/split";

test.each([
  ["---\na: 1\n---\nBody", { a: 1 }, "Body"],
  ["---\r\nday: 2026-01-02\r\n---\r\nBody", { day: "2026-01-02" }, "Body"],
  ["\ufeff---\na: 1\n---\nBody", { a: 1 }, "Body"],
  ["\ufeff# Heading", null, "# Heading"],
  ["---\na: &x [1]\nb: *x\n----\n", { a: [1], b: [1] }, "-\n"],
  ["---\n# comment\n---\nBody", null, "Body"],
  ["---\n---\ntext\n---\n", null, "---\n---\ntext\n---\n"],
  ["---\nnever closed", null, "---\nnever closed"],
])("splits %j", (text, data, body) => {
  expect(splitFrontMatter(text)).toEqual({ data, body, error: null });
});

const explosion = Array.from({ length: 30 }, (_, n) => `k${n + 1}: &k${n + 1} [*k${n}, *k${n}]`);

test.each([
  ["a list", "- a", /^Front-matter must be a mapping \(key: value\)$/],
  ["bad YAML", "a: [", /unexpected end/],
  ["a cycle", "a: &x [*x]", /circular/],
  ["an explosion", `k0: &k0 x\n${explosion.join("\n")}`, /expands/],
  ["endless nesting", `a: ${"[".repeat(50_000)}`, /./],
])("%s is an error, and the body stays", (_, yaml, error) => {
  expect(splitFrontMatter(`---\n${yaml}\n---\nBody`)).toEqual({
    data: null,
    body: "Body",
    error: expect.stringMatching(error),
  });
});
