import { expect, test } from "vitest";
import { buildStandaloneHtml } from "../src/ui/export/standalone-page";

test("a saved page is the article in a skeleton that escapes its title and theme", () => {
  const html = buildStandaloneHtml("<article>a</article>", `R&D <"draft"> 'one'`, 'dark"');
  expect(html).toMatch(
    new RegExp(
      [
        "^<!DOCTYPE html>",
        '<html lang="en" data-theme="dark&quot;">',
        "<head>",
        '<meta charset="utf-8">',
        "<title>R&amp;D &lt;&quot;draft&quot;&gt; 'one'</title>",
        '<link rel="stylesheet" href="https://[^"]+/katex@0\\.16\\.45/[^"]+\\.css" crossorigin="anonymous">',
        "<style>",
        "/\\* === base\\.css === \\*/\n[^]*",
        "/\\* === theme\\.css === \\*/\n[^]*",
        "/\\* === markdown\\.css === \\*/\n[^]*",
        "/\\* === highlight\\.css === \\*/\n[^]*",
        "/\\* === export layout === \\*/\n[^]*",
        "</style>",
        "</head>",
        "<body>",
        "<article>a</article>",
        "</body>",
        "</html>\n$",
      ].join("\n"),
    ),
  );
});
