import { expect, test } from "vitest";
import { headOf } from "../src/base/text";
import { tooLargeToDraw } from "../src/render/diagrams/limits";

test.each([
  [
    "gantt\ndateFormat YYYY-MM-DD\nexcludes weekends\nsection A\nLong :a1, 2020-01-01, 3650000d\n",
    "Diagram too large to draw (a chart of 3,650,000 days) — showing source",
  ],
  [
    "%% plan\n\ngantt\nA :2020-01-01, 2200-01-01\n",
    "Diagram too large to draw (a chart of 65,744 days) — showing source",
  ],
  [
    "---\ntitle: x\n---\ngantt\nA :a, 2024-01-01, 30d\nB :after a, 2w\nC :2024-03-01, 2024-06-01\n",
    null,
  ],
  ["graph TD\nA[3650000d] --> B[2020-01-01 2900-01-01]\n", null],
  [
    `sequenceDiagram\nparticipant A\n${"A->>B: hi\nB-->>A: back\nNote over A: n\n".repeat(1000)}`,
    "Diagram too large to draw (a sequence of 2,000 messages) — showing source",
  ],
  [`sequenceDiagram\n${"A-)B: a\nA--xB: b\n%% A->>B: c\n".repeat(500)}`, null],
  [`graph TD\n${"A-->B\n".repeat(2000)}`, null],
])("a diagram is refused only when drawing it would take too long: %j", (source, refusal) => {
  expect(tooLargeToDraw(source)).toBe(refusal);
});

test.each([
  ["short", 10, "short"],
  ["one\n\ntwo\r\n\r\nthree four", 18, "one\n\ntwo\r"],
  ["a paragraph\n\nthat goes on", 16, "a paragraph"],
  ["no blank line at all", 8, "no blank"],
])("the head of %j within %i characters is %j", (text, length, head) => {
  expect(headOf(text, length)).toBe(head);
});
