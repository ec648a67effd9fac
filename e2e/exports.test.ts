import { chmodSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createServer, type ServerResponse } from "node:http";
import { expect, onTestFinished } from "vitest";
import type { Desktop } from "./harness/desktop";
import { fence, paragraphs, png, TOUR } from "./harness/documents";
import { built, freeAddress, kill, until } from "./harness/system";
import { test } from "./harness/test";
import type { Viewer } from "./harness/viewer";

const PICTURE = png(300, 80);

interface Outline {
  title: string;
  kids: Outline[];
}
const LONG_TABLE = `| Repeated | Head |\n|-|-|\n${"| a | b |\n".repeat(80)}`;

async function exportWith(viewer: Viewer, key: string, name: string, notice: string) {
  await viewer.desktop.press(key);
  await viewer.desktop.answerDialog("Save As", name);
  await expect.poll(() => viewer.text("#notice"), { timeout: 90_000 }).toContain(notice);
}

const browserRemains = (desktop: Desktop) => [
  ...desktop.processes(/chrom/).map(({ command }) => command),
  ...readdirSync(desktop.path("tmp")).filter((name) => /ondrel|chrom/.test(name)),
];

/** A document whose export waits for an image, and a promise of the browser's asking for it. */
async function stalledDocument() {
  const { host, port } = await freeAddress();
  const server = createServer();
  const requested = new Promise<void>((resolve) =>
    server.on("request", ({ headers }) => headers["user-agent"]?.includes("Chrome") && resolve()),
  );
  onTestFinished(() => server.close().closeAllConnections());
  server.listen(port, host);
  return { text: `![](http://${host}:${port}/never.png)`, requested };
}

test("a PDF is A4, tagged and whole", async ({ desktop, open }) => {
  const viewer = await open({ "tour.md": `${TOUR}\n${LONG_TABLE}`, "pics/a b.png": PICTURE });
  await desktop.press("ctrl+shift+m");
  await exportWith(viewer, "ctrl+shift+e", "out.pdf", "Exported to out.pdf");

  await desktop.output("qpdf", "--check", "out.pdf");
  expect(await desktop.output("pdfinfo", "out.pdf")).toMatch(/Tagged: +yes[\s\S]*\(A4\)/);
  // The heading's mark stays a link to it, but out of its title in the outline.
  const { qpdf } = JSON.parse(await desktop.output("qpdf", "--json", "out.pdf"));
  const values = Object.values<{ value?: Record<string, unknown> }>(qpdf[1]).map((o) => o.value);
  const titles = (items: Outline[]): unknown[] =>
    items.flatMap(({ title, kids }) => [title, ...titles(kids)]);
  const { outlines } = JSON.parse(
    await desktop.output("qpdf", "--json", "--json-key=outlines", "out.pdf"),
  );
  expect(titles(outlines)).toEqual(["Field notes", "Readings", "The survey"]);
  const destinations = values
    .filter((value) => value?.["/Subtype"] === "/Link")
    .map((v) => v?.["/Dest"]);
  expect(destinations).toEqual(
    expect.arrayContaining(["/field-notes", "/readings", "/the-survey"]),
  );
  expect(await desktop.output("pdfimages", "-list", "out.pdf")).toMatch(/image +300 +80/);
  const text = await desktop.output("pdftotext", "out.pdf", "-");
  for (const piece of ["5 fields", "∫", "Logger", "chart datum"]) expect(text).toContain(piece);
  expect(text.match(/Repeated/g)?.length).toBeGreaterThan(1);
  await expect.poll(() => browserRemains(desktop)).toEqual([]);
});

test("a PDF export that fails says so, keeps the old file and frees the way", async ({
  desktop,
  open,
}) => {
  const stalled = await stalledDocument();
  const viewer = await open({
    "a.md": stalled.text,
    "latin.md": Buffer.from([0xe9]),
    "b.md": "B",
    "old.pdf": "old",
  });
  const exportOf = async (source: string) => {
    const chosen = viewer.call("pick_pdf_path", { suggestedFilename: "old.pdf" });
    await desktop.answerDialog("Save As", "old.pdf");
    const { value: dstPath } = await chosen;
    return viewer.call("export_pdf", { srcPath: desktop.path(source), dstPath });
  };

  expect((await exportOf("latin.md")).error).toContain("valid UTF-8");
  const doomed = exportOf("a.md");
  await stalled.requested;
  for (const { pid } of desktop.processes(/chrom/)) kill(pid);
  expect((await doomed).error).toContain("browser ended");
  expect(desktop.read("old.pdf")).toBe("old");

  expect((await exportOf("b.md")).value).toMatchObject({ partial: false });
  await expect.poll(() => browserRemains(desktop)).toEqual([]);
});

test.for(["closed", "killed"])(
  "no browser outlives a viewer that is %s during an export",
  async (end, { desktop, open }) => {
    const stalled = await stalledDocument();
    const viewer = await open({ "a.md": stalled.text });
    await exportWith(viewer, "ctrl+shift+e", "out.pdf", "Export");
    await stalled.requested;
    await viewer.quit(end === "killed" ? async () => viewer.process.kill("SIGKILL") : undefined);
    await expect.poll(() => browserRemains(desktop)).toEqual([]);
  },
);

// A long document is made ready in the parser's worker, which asks the page about its images.
test.for([
  ["short", ""],
  ["long", "A paragraph to make the document long.\n\n".repeat(2000)],
])(
  "a Word file holds all the text and only the document's own images, %s",
  async ([, filler], { desktop, open }) => {
    const more = `![](data.png) ![](a.png) ![secret](${desktop.path("key.png")})\n\n${fence("", "\x1b[1mcoloured")}`;
    const images = {
      "docs/pics/a b.png": PICTURE,
      "docs/data.png": png(20, 10),
      "docs/a.png": png(5, 6),
    };
    const viewer = await open({
      "docs/tour.md": `${more}${TOUR.replace(/^---[\s\S]*?---/, "")}\n\n${filler}`,
      ...images,
      "key.png": "SECRET",
    });
    await exportWith(viewer, "ctrl+shift+w", "out.docx", "Saved as out.docx");

    await desktop.output(
      "sh",
      "-c",
      "unzip -q out.docx -d out && find out -name '*.xml' -o -name '*.rels' | xargs xmllint --noout",
    );
    const media = readdirSync(desktop.path("out/word/media")).map((name) =>
      readFileSync(desktop.path(`out/word/media/${name}`)),
    );
    expect(media).toEqual([images["docs/data.png"], images["docs/a.png"], PICTURE]);
    expect(desktop.read("out/word/document.xml")).toContain(`cx="${5 * 9525}" cy="${6 * 9525}"`);

    const text = await desktop.output("pandoc", "--to=plain", "--wrap=none", "out.docx");
    for (const piece of [
      "secret",
      "coloured",
      "Bring boots",
      "Old mill",
      "at the pier",
      "def height",
      "\\int_0^T",
      "Hidden at first",
      "chart datum",
    ]) {
      expect(text).toContain(piece);
    }
  },
);

/** A server that sends no cross-origin header, as most don't, and never answers for never.png. */
async function webServer() {
  const picture = png(7, 9);
  const badge = `<svg xmlns="http://www.w3.org/2000/svg" width="40" height="12"><rect width="40" height="12" fill="teal"/></svg>`;
  const answers: Record<string, (response: ServerResponse) => unknown> = {
    "/pic.png": (response) => response.writeHead(200, { "Content-Type": "image/png" }).end(picture),
    "/badge": (response) => response.writeHead(200, { "Content-Type": "image/svg+xml" }).end(badge),
    "/moved": (response) => response.writeHead(302, { Location: "pic.png" }).end(),
    "/away": (response) => response.writeHead(302, { Location: "file:///etc/hostname" }).end(),
    "/page": (response) => response.writeHead(200, { "Content-Type": "text/html" }).end("<p>Hi"),
    "/notes": (response) => response.writeHead(200, { "Content-Type": "text/plain" }).end(badge),
    "/empty.png": (response) => response.writeHead(200, { "Content-Type": "image/png" }).end(),
    "/huge.png": (response) => {
      response.writeHead(200, { "Content-Type": "image/png" });
      for (let mebibyte = 0; mebibyte < 21; mebibyte++) response.write(Buffer.alloc(1 << 20));
      response.end();
    },
    "/never.png": () => {},
  };
  const { host, port } = await freeAddress();
  const server = createServer((request, response) => {
    const answer = answers[request.url ?? ""] ?? ((reply) => reply.writeHead(404).end());
    answer(response);
  });
  onTestFinished(() => server.close().closeAllConnections());
  server.listen(port, host);
  return { base: `http://${host}:${port}`, picture, badge };
}

test("a Word file carries the web images that the viewer shows, or names the one it can't have", async ({
  desktop,
  open,
}) => {
  const { base, picture, badge } = await webServer();
  const viewer = await open({
    "a.md": `![one](${base}/pic.png) ![two](${base}/badge) ![three](${base}/moved)`,
  });
  await expect
    .poll(() =>
      viewer.evaluate(() =>
        [...document.querySelectorAll("article img")].map(
          (image) => (image as HTMLImageElement).naturalWidth,
        ),
      ),
    )
    .toEqual([7, 40, 7]);
  await exportWith(viewer, "ctrl+shift+w", "out.docx", "Saved as out.docx");
  await desktop.output("pandoc", "--extract-media=read", "--to=plain", "out.docx");
  const media = readdirSync(desktop.path("read/media")).sort();
  expect(media).toEqual(["image0.png", "image1.svg", "image2.png"]);
  expect(media.map((name) => readFileSync(desktop.path(`read/media/${name}`)))).toEqual([
    picture,
    Buffer.from(badge),
    picture,
  ]);

  for (const [name, reason] of [
    ["missing.png", "HTTP 404 Not Found"],
    ["page", "not an image (text/html)"],
    ["notes", "not an image (text/plain)"],
    ["empty.png", "the answer was empty"],
    ["away", "sent on to file:///etc/hostname, which is not a web address"],
    ["huge.png", "larger than 20 MB"],
    ["never.png", "no answer within 10 s"],
  ]) {
    desktop.write({ "a.md": `![a](${base}/pic.png) ![b](${base}/${name})` });
    await viewer.waitFor(`img[src$="/${name}"]`);
    await desktop.press("ctrl+shift+w");
    await expect
      .poll(() => viewer.text("#notice"), { timeout: 40_000 })
      .toBe(`Couldn't export the image ${base}/${name}: ${reason}`);
    expect(await desktop.windows("Save As")).toEqual([]);
  }
});

test("a Word export names a local image gone since the document was opened", async ({
  desktop,
  open,
}) => {
  const viewer = await open({
    "a.md": "![kept](kept.png) ![gone](pictures/gone.png) ![away](../away.png)",
    "kept.png": PICTURE,
    "pictures/gone.png": PICTURE,
  });
  await viewer.waitFor('article img[src$="gone.png"]');
  rmSync(desktop.path("pictures/gone.png"));
  await desktop.press("ctrl+shift+w");
  await expect
    .poll(() => viewer.text("#notice"))
    .toBe(`Couldn't export the image ${desktop.path("pictures/gone.png")}: file not found`);
  expect(await desktop.windows("Save As")).toEqual([]);

  // An image outside the folder is shown by its description alone, and goes in so.
  desktop.write({ "a.md": "![kept](kept.png) ![away](../away.png)" });
  await expect.poll(() => viewer.count('article img[src$="gone.png"]')).toBe(0);
  await exportWith(viewer, "ctrl+shift+w", "out.docx", "Saved as out.docx");
});

test("a Word file of a thousand web images has them fetched a few at a time", async ({ open }) => {
  const picture = png(2, 2);
  let running = 0;
  let most = 0;
  let fetched = 0;
  const server = createServer((request, response) => {
    const answer = () => response.writeHead(200, { "Content-Type": "image/png" }).end(picture);
    // The viewer's own requests for the images it shows don't count.
    if (!request.headers["user-agent"]?.startsWith("Ondrel/")) return answer();
    fetched++;
    most = Math.max(most, ++running);
    response.on("close", () => running--);
    // A slow server, so that fetches that may run at once do.
    setTimeout(answer, 20);
  });
  const { host, port } = await freeAddress();
  onTestFinished(() => server.close().closeAllConnections());
  server.listen(port, host);
  const images = Array.from({ length: 1000 }, (_, index) => `![](http://${host}:${port}/${index})`);
  const viewer = await open({ "a.md": images.join(" ") });
  await viewer.waitFor("article img");
  await exportWith(viewer, "ctrl+shift+w", "out.docx", "Saved as out.docx");
  expect(fetched).toBe(1000);
  expect(most).toBeGreaterThan(1);
  expect(most).toBeLessThanOrEqual(8);
});

test("a saved page stands on its own and scrolls in a browser", async ({ desktop, open }) => {
  const mark =
    '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20"/></svg>';
  const more = `\n\n![](pics/mark.svg) ![secret](${desktop.path("key.png")})\n`;
  const viewer = await open({
    "docs/tour.md": TOUR + more,
    "docs/pics/a b.png": PICTURE,
    "docs/pics/mark.svg": mark,
    "key.png": "SECRET",
  });
  await viewer.click(".mermaid-viewport .node", 2);
  await viewer.waitFor("#mermaid-fullscreen-canvas svg");
  await exportWith(viewer, "ctrl+shift+h", "out.html", "Saved as HTML");

  const html = desktop.read("out.html");
  expect(html).toContain("<title>Field notes</title>");
  expect(html.slice(html.indexOf("<body>"))).not.toMatch(/ data-|copy-code-button|\/file\/|SECRET/);
  expect(html.match(/src="data:image\/(png|svg\+xml);base64,/g)).toHaveLength(2);
  // Labels were measured in the viewer's font; this browser may substitute a wider one.
  const probe = `<script>const cutOrAskew = (box) => {
    const range = document.createRange();
    range.selectNodeContents(box.querySelector("p") ?? box);
    const text = range.getBoundingClientRect(), frame = box.getBoundingClientRect();
    const fits = text.left >= frame.left && text.right <= frame.right;
    const whole = fits || getComputedStyle(box).overflow === "visible";
    return text.width > 0 && !(whole && Math.abs(text.left + text.right - frame.left - frame.right) < 2);
  };
  onload = () => { scrollTo(0, 600); document.title = [
    getComputedStyle(document.body).overflowY, scrollY,
    ...[...document.images].map((image) => image.naturalWidth),
    document.querySelectorAll(".mermaid-block .node").length,
    [...document.querySelectorAll(".mermaid-block foreignObject")].filter(cutOrAskew).length] }</script>`;
  desktop.write({ "probe.html": html + probe });
  const sandbox = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  const offline = ["--disable-background-networking", "--host-resolver-rules=MAP * ~NOTFOUND"];
  expect(
    await desktop.output(
      "chromium",
      "--headless",
      "--disable-gpu",
      ...sandbox,
      ...offline,
      "--dump-dom",
      desktop.path("probe.html"),
    ),
  ).toContain("<title>visible,600,300,40,0,3,0</title>");
});

test("a read-only destination is refused and kept", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": "Text", "locked.html": "old" });
  chmodSync(desktop.path("locked.html"), 0o444);
  await exportWith(viewer, "ctrl+shift+h", "locked.html", "Access denied.");
  expect(desktop.read("locked.html")).toBe("old");
});

test("printing gives the whole document and nothing of the viewer", async ({ desktop, open }) => {
  const code =
    fence("js", "const tide = 1;") + fence("mermaid", "flowchart LR\n  Gauge --> Logger");
  const text = `## Folded\n\nInside\n\n1. Listed\n\n## Rest\n\n> [!note]-\n> Tucked away\n\n${code}${paragraphs(120)}`;
  const viewer = await open({ "a.md": text });
  await viewer.click("#folded button");
  await desktop.press("ctrl+shift+v");
  await expect.poll(() => viewer.isShown("#verify-panel")).toBe(true);
  const theme = () => viewer.evaluate(() => document.documentElement.dataset.theme);
  for (let shown = await theme(); shown !== "dark"; ) {
    await desktop.press("alt+t");
    shown = await until("the next theme", async () => (await theme()) !== shown && theme());
  }
  await viewer.quit();

  // WebKit doesn't print under WebDriver, so this viewer runs without.
  desktop.spawn(built("ondrel-app"), ["a.md"], { GTK_PRINT_BACKENDS: "file" });
  await desktop.activeWindow("Ondrel");
  await until("the document and its diagram to be there to copy", async () => {
    await desktop.press("ctrl+a", "ctrl+c");
    const copied = await desktop.clipboard();
    return copied.includes("Paragraph 119.") && copied.includes("Logger");
  });
  await desktop.press("ctrl+p");
  const dialog = await desktop.geometry(await desktop.activeWindow("Print"));
  await until("Print to File to be chosen", async () => {
    await desktop.mouse("mousemove", dialog.x + 100, dialog.y + 85, "click", 1, "key", "alt+p");
    return (await desktop.windows("Print")).length === 0;
  });

  const printed = await until("the print", () => desktop.output("pdftotext", "output.pdf", "-"));
  for (const piece of ["Inside", "Listed", "Tucked away", "Paragraph 119."])
    expect(printed).toContain(piece);
  expect(printed).not.toMatch(/a\.md|Verify|#/);
  // The keyword "const" and the diagram's boxes take the light theme's colours on paper.
  await desktop.output("pdftoppm", "-r", 150, "-f", 1, "-l", 1, "-png", "output.pdf", "page");
  const colours = await desktop.output("convert", "page-1.png", "-format", "%c", "histogram:info:");
  expect(colours).toContain("#D73A49");
  expect(colours).not.toContain("#FF7B72");
  expect(colours).toContain("#ECECFF");
  expect(colours).not.toContain("#1F2020");
  await until("the screen's diagram to be dark again", async () => {
    await desktop.screenshot(desktop.path("screen.png"));
    const shown = await desktop.output("convert", "screen.png", "-format", "%c", "histogram:info:");
    return shown.includes("#1F2020");
  });
});
