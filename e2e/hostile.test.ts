import { randomUUID } from "node:crypto";
import {
  existsSync,
  lstatSync,
  readdirSync,
  readFileSync,
  rmSync,
  symlinkSync,
  utimesSync,
  writeFileSync,
} from "node:fs";
import { createServer } from "node:http";
import { setTimeout as pause } from "node:timers/promises";
import { expect, onTestFinished } from "vitest";
import type { Desktop } from "./harness/desktop";
import { fence, paragraphs, png, TOUR } from "./harness/documents";
import { built, freeAddress, kill, repository, until } from "./harness/system";
import { test } from "./harness/test";
import { Viewer } from "./harness/viewer";

const DATA = ".config/com.brenmoor.ondrel";
const RENDERINGS = ".cache/com.brenmoor.ondrel/renderings";

test("no script in a document or its name runs", async ({ desktop, open }) => {
  const run = "document.title='hacked'";
  const tag = `<img src=x onerror="${run}">`;
  const text = `---\n'${tag.replaceAll("'", "''")}': ['javascript:void(0)']\n---
# ${tag}

[a](javascript:${run}) [b](x.md '${tag}') ![${tag}](evil.svg) <script>${run}</script>

$\\href{javascript:${run}}{x}$ $\\htmlData{a=${tag}}{x}$

> [!note] ${tag}

${fence(`">${tag}`, tag)}${fence("mermaid", `%%{init: {"securityLevel": "loose"}}%%\ngraph TD; A["<img src=x onerror=document.title=1>"]; click A "javascript:${run}"`)}`;
  const viewer = await open({
    [`${tag}.md`]: text,
    "evil.svg": `<svg xmlns="http://www.w3.org/2000/svg" onload="top.${run}"/>`,
  });
  await desktop.press("ctrl+shift+m", "ctrl+shift+v");
  await viewer.waitFor(".fm-card");
  await viewer.click(".mermaid-viewport .node");

  expect(await viewer.evaluate(() => document.title)).toBe("Ondrel");
  expect(await viewer.count("body :is(script, [onerror], [onload], [*|href^=javascript])")).toBe(0);
  expect(await viewer.text(".document-tab-label")).toBe(`${tag}.md`);
});

test("a script in the page neither runs nor writes a file", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": "Text", ".bashrc": "mine" });
  symlinkSync(desktop.path(".bashrc"), desktop.path("link.pdf"));
  const ran = await viewer.evaluate(async () => {
    const inline = document.createElement("script");
    inline.textContent = "document.title = 'inline'";
    document.body.append(inline);
    const image = document.createElement("img");
    image.setAttribute("onerror", "document.title = 'handler'");
    const failed = new Promise((resolve) => image.addEventListener("error", resolve));
    image.src = "data:,";
    document.body.append(image);
    await failed;
    return document.title;
  });
  expect(ran).toBe("Ondrel");

  const exportTo = (dstPath: string) =>
    viewer.call("export_pdf", { srcPath: desktop.path("a.md"), dstPath });
  for (const name of [".bashrc", "link.pdf"]) {
    expect((await exportTo(desktop.path(name))).error).toBe(
      `Destination was not chosen in the save dialog: ${desktop.path(name)}`,
    );
  }
  expect(desktop.read(".bashrc")).toBe("mine");
});

test("no script but the app's own runs in the print page", async ({ desktop }) => {
  // Each probe marks the page if it runs; the last stands for the app's own scripts.
  const mark = (name: string) => `document.documentElement.dataset.${name} = 'ran'`;
  const probes = [
    `<script>${mark("inline")}</script>`,
    `<img src="data:," onerror="${mark("handler")}">`,
    '<script src="/assets/own.js"></script>',
  ].join("");
  const page = readFileSync(`${repository}build/web/print.html`, "utf8");
  const server = createServer(({ url }, response) => {
    response.setHeader("Content-Type", url === "/print.html" ? "text/html" : "text/javascript");
    if (url === "/print.html") response.end(page.replace("</body>", `${probes}</body>`));
    else if (url === "/assets/own.js") response.end(mark("own"));
    else response.writeHead(404).end();
  });
  onTestFinished(() => void server.close());
  const { host, port } = await freeAddress();
  server.listen(port, host);
  // In the browser that prints, which the viewer also gives a host of the page's own. The
  // sandbox, which doesn't run as root, has no part in the page's policy.
  const dom = await desktop.output(
    "chromium",
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    `--user-data-dir=${desktop.path("browser")}`,
    "--dump-dom",
    `http://${host}:${port}/print.html`,
  );
  expect(dom.match(/<html[^>]*>/)?.[0]).toBe('<html lang="en" data-own="ran">');
});

test("the page's own ways with math, diagrams and images keep within its policy", async ({
  desktop,
  open,
}) => {
  const { host, port } = await freeAddress();
  const server = createServer((_, response) => response.end(png(40, 30)));
  onTestFinished(() => void server.close());
  server.listen(port, host);
  const viewer = await open({
    "a.md": "Text",
    // A tall diagram gets a mini-map in full screen, drawn from a blob.
    "tour.md": `${fence("mermaid", "graph TD; A-->B-->C-->D-->E-->F-->G-->H")}${TOUR}\n\n![](http://${host}:${port}/web.png)`,
    "pics/a b.png": png(300, 80),
  });
  await viewer.evaluate(() => {
    const seen: string[] = [];
    Object.assign(window, { violations: seen });
    document.addEventListener("securitypolicyviolation", (event) => {
      seen.push(`${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  await desktop.output(built("ondrel-app"), "tour.md");
  await viewer.click(".mermaid-viewport .node", 2);
  await expect.poll(() => viewer.isShown("#mermaid-fullscreen-minimap")).toBe(true);
  const loaded = () =>
    viewer.evaluate(() =>
      [...document.images]
        .filter((image) => image.src)
        .map((image) => image.complete && image.naturalWidth > 0),
    );
  await expect.poll(loaded).toEqual([true, true, true]);
  expect(await viewer.evaluate(() => document.fonts.check("1em KaTeX_Main"))).toBe(true);
  expect(
    await viewer.evaluate(() => (window as unknown as { violations: string[] }).violations),
  ).toEqual([]);
});

test("a document reaches no file outside its folder", async ({ desktop, open }) => {
  const secret = desktop.path("secret.png");
  const url = `/file/${encodeURIComponent(secret)}`;
  const images = [
    secret,
    "../secret.png",
    "%2E%2E/secret.png",
    url,
    `${url}?x.md`,
    `//app${url}`,
    `ondrel://app${url}`,
    "own.png",
  ];
  const diagram = `%%{init: {"themeCSS": ".node { cursor: url(${url}), auto }"}}%%
graph TD; A["<img src='${url}' srcset='${url} 2x'><b style='background: u\\72l(${url})'>b</b>"]
B@{ img: "${url}" }`;
  const viewer = await open({
    "docs/a.md": `${images.map((source) => `![](${source})`).join(" ")}\n\n${fence("mermaid", diagram)}[p](b.md)`,
    "docs/b.md": `Words ![](${url})`,
    "docs/own.png": png(7, 7),
    "secret.png": png(9, 9),
  });
  await viewer.waitFor(".mermaid-viewport");
  await viewer.hover('a[href="b.md"]');
  await viewer.waitFor("#hover-preview img");

  const widths = () =>
    viewer.evaluate(() => [...document.images].map((image) => image.naturalWidth).filter(Boolean));
  await expect.poll(widths).toEqual([7]);
  expect(await viewer.on("body", (body) => body.innerHTML)).not.toMatch(
    /(?:="|url\(["']?)[^"\s)]*secret/,
  );
});

test("the window recovers from monstrous documents", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": "Start" });
  await desktop.press("ctrl+shift+v");
  const monsters = [
    `${"> ".repeat(50_000)}deep`,
    `${"[".repeat(50_000)}a${"]".repeat(50_000)}`,
    `${"|a".repeat(20)}|\n${"|-".repeat(20)}|\n${`${"|b".repeat(20)}|\n`.repeat(2000)}`,
    "word ".repeat(1_000_000),
    "w".repeat(5_000_000),
    "# Same\n".repeat(5000),
    "nul \0\0 bytes",
    `$${"{".repeat(50_000)}$`,
  ];
  for (const [index, monster] of monsters.entries()) {
    desktop.write({ "a.md": `###### Case ${index}\n\n${monster}` });
    await viewer.waitFor(`#case-${index}`);
  }
  desktop.write({ "a.md": "Calm" });
  await expect.poll(() => viewer.text("article")).toBe("Calm");
});

const lines = (count: number, line: (index: number) => string) =>
  Array.from({ length: count }, (_, index) => line(index)).join("");

// Each of these once held the window for a minute or more.
const HARD_SHAPES = {
  "footnotes.md": lines(20_000, (i) => `Note ${i}[^n${i}]\n\n[^n${i}]: Footnote ${i}.\n\n`),
  "formulas.md": lines(2000, () => `${"Sum $x_{i}^2$ ".repeat(10)}\n\n`),
  "list.md": lines(100_000, (i) => `- item ${i}\n`),
  "table.md": `| a | b |\n|-|-|\n${lines(20_000, (i) => `| ${i} | **b** |\n`)}`,
  "marks.md": `a${"\u0301".repeat(150_000)}\n`,
  "code-spans.md": "`a ".repeat(200_000),
  "gantt.md": fence("mermaid", "gantt\nexcludes weekends\nA :a1, 2020-01-01, 3650000d"),
  "sequence.md": fence("mermaid", `sequenceDiagram\n${lines(3000, (i) => `A->>B: m${i}\n`)}`),
};

test("documents of hard shapes are shown without holding the window", { timeout: 600_000 }, async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": "Start", ...HARD_SHAPES });
  await desktop.press("ctrl+shift+v");
  for (const name of Object.keys(HARD_SHAPES)) {
    const stall = await viewer.show(desktop.path(name));
    expect(stall, name).toBeLessThan(20_000);
  }
  await expect
    .poll(() => viewer.text(".mermaid-error-note"))
    .toMatch(/too large to draw \(a sequence of 3,000 messages\)/);
});

test("a paragraph of too many elements to lay out at once goes in whole, a block at a time", async ({
  open,
}) => {
  const viewer = await open({ "spans.md": `${"`a ".repeat(200_000)}\n\nAfter.\n` });
  await expect
    .poll(() => viewer.text("article > .od-block:last-child > p:last-of-type"), { timeout: 60_000 })
    .toBe("After.");
  const shape = await viewer.on("article > .od-block > p", (paragraph) => [
    paragraph.textContent?.length,
    paragraph.querySelectorAll(":scope > .od-run-block > code").length,
    paragraph.childElementCount,
  ]);
  expect(shape).toEqual([399_999, 100_000, 40]);
});

/** The processor time that the window's web processes have had, in seconds. */
function webProcessSeconds(desktop: Desktop): number {
  const ticks = desktop.processes(/WebKitWebProcess/).reduce((sum, { pid }) => {
    const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1]?.split(" ") ?? [];
    return sum + Number(fields[11]) + Number(fields[12]);
  }, 0);
  return ticks / 100;
}

test("a document opened over one still being parsed ends that parse at once", async ({
  desktop,
  open,
}) => {
  // Its parse goes on for many seconds, all of them in the parser's worker.
  const slow = lines(1_000_000, (i) => `[r${i}]: https://example.com/${i}\n`);
  const viewer = await open({ "a.md": "Start", "slow.md": slow, "small.md": "Small" });
  const before = webProcessSeconds(desktop);
  await viewer.evaluate((path) => {
    window.dispatchEvent(new CustomEvent("cli://open-path", { detail: { kind: "file", path } }));
  }, desktop.path("slow.md"));
  await until("the parse to be under way", () => webProcessSeconds(desktop) > before + 1);
  await viewer.show(desktop.path("small.md"));
  expect(await viewer.text("article")).toBe("Small");
  const switched = Date.now();
  await until("the web process to rest", async () => {
    const start = webProcessSeconds(desktop);
    await pause(500);
    return webProcessSeconds(desktop) - start < 0.15;
  });
  expect(Date.now() - switched).toBeLessThan(5000);
});

test("no call and no file name ends the viewer", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": "Alive" });
  for (const message of [
    "",
    "[",
    '{"command":"open_document","arguments":{"path":"\\ud800"}}',
    '{"command":"shell:listen"}',
  ]) {
    expect(await viewer.post(message)).toHaveProperty("error");
  }
  expect(
    await viewer.evaluate(() => webkit?.messageHandlers.ondrel.postMessage({} as string)),
  ).toContain("Malformed");
  expect(await viewer.call("open_external", { url: "http://\0" })).toEqual({ value: null });
  await expect.poll(() => desktop.handedOver()).toEqual(["http://"]);

  writeFileSync(
    Buffer.concat([Buffer.from(desktop.path("")), Buffer.from("/\xff.md", "latin1")]),
    "Odd",
  );
  await desktop.output("sh", "-c", `${built("ondrel-app")} "$(printf '\\377.md')"`);
  await expect.poll(() => viewer.text("article")).toBe("Odd");
  await desktop.press("alt+r");
  await viewer.frames();
  expect([await viewer.text("article"), await viewer.text(".document-tab-label")]).toEqual([
    "Odd",
    "\uFFFD.md",
  ]);
});

test("the 300th file of a run is watched like the first", async ({ desktop, open }) => {
  const names = Array.from({ length: 300 }, (_, index) => `folder${index}/a.md`);
  const viewer = await open(Object.fromEntries(names.map((name) => [name, name])));
  for (const name of names) await viewer.call("open_document", { path: desktop.path(name) });
  await desktop.output(built("ondrel-app"), "folder299/a.md");
  await expect.poll(() => viewer.text("article")).toBe("folder299/a.md");
  desktop.write({ "folder299/a.md": "Changed" });
  await expect.poll(() => viewer.text("article")).toBe("Changed");
});

test.for([
  [
    "truncated",
    { [`${DATA}/recent.json`]: '[{"path": "', [`${DATA}/.window-state.json`]: '{"main":{"wi' },
  ],
  ["unwritable", { ".config": "", ".local": "" }],
] as const)("with its data files %s the viewer works all the same", async ([, files], { open }) => {
  const viewer = await open({ "a.md": "Text", ...files });
  await viewer.desktop.press("alt+t");
  await viewer.waitFor("[data-theme=dark]");
  expect(await viewer.quit()).toBe(0);
});

test("a recent list of 100,000 entries, one damaged, is read as its first ten", async ({
  desktop,
  open,
}) => {
  const entries = Array.from({ length: 100_000 }, (_, index) => ({
    path: desktop.path(`n${index}.md`),
    scroll: index,
  }));
  const list = [{ path: 7 }, ...entries];
  const viewer = await open({ "a.md": "Text", [`${DATA}/recent.json`]: JSON.stringify(list) });
  const shown = entries.slice(0, 9).map(({ path }) => path);
  expect((await viewer.call("list_recent_paths")).value).toEqual([desktop.path("a.md"), ...shown]);
  expect(JSON.parse(desktop.read(`${DATA}/recent.json`))).toHaveLength(10);
});

test("a viewer killed while saving leaves a list that the next one reads", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": paragraphs(100) });
  await viewer.evaluate((path) => {
    const message = JSON.stringify({ command: "save_scroll", arguments: { path, scroll: 500 } });
    const save = (): unknown => webkit?.messageHandlers.ondrel.postMessage(message).then(save);
    void save();
  }, desktop.path("a.md"));
  await until("saving to begin", () => desktop.read(`${DATA}/recent.json`).includes("500"));
  await viewer.quit(async () => viewer.process.kill("SIGKILL"));
  // The kill may or may not catch a write half done; a draft an hour old stands for one.
  const draft = `${DATA}/.ondrel-${randomUUID()}`;
  desktop.write({ [draft]: "[" });
  const twoHoursAgo = Date.now() / 1000 - 7200;
  utimesSync(desktop.path(draft), twoHoursAgo, twoHoursAgo);

  const next = await Viewer.start(desktop, []);
  await expect.poll(() => next.scrollTop()).toBe(500);
  await expect.poll(() => existsSync(desktop.path(draft))).toBe(false);
});

test("a stored rendering replaced by a link is replaced in turn, and the file it named kept", async ({
  desktop,
  open,
}) => {
  const renderings = ".cache/com.brenmoor.ondrel/renderings";
  const first = await open({ "a.md": "# Kept", "victim.txt": "the user's own" });
  const kept = () =>
    existsSync(desktop.path(renderings)) ? readdirSync(desktop.path(renderings)) : [];
  await until("the rendering to be kept", () => kept().length > 0);
  await first.quit();
  const [name] = kept();
  const file = desktop.path(`${renderings}/${name}`);
  rmSync(file);
  symlinkSync(desktop.path("victim.txt"), file);

  const second = await Viewer.start(desktop, ["a.md"]);
  await second.waitFor("#kept");
  await until("the rendering to be kept again", () => !lstatSync(file).isSymbolicLink());
  expect(readFileSync(file, "utf8")).toContain("Kept");
  expect(desktop.read("victim.txt")).toBe("the user's own");
});

test("the page comes back when its process is killed", async ({ desktop }) => {
  // WebDriver doesn't survive this, so the page is seen through what it does.
  desktop.write({ "a.md": "A", "b.md": "B" });
  const mostRecent = () => JSON.parse(desktop.read(`${DATA}/recent.json`))[0].path;
  const killPage = async () => {
    const pids = () => desktop.processes(/WebKitWebProcess/).map(({ pid }) => pid);
    const before = pids();
    for (const pid of before) kill(pid);
    await until("a new page", () => pids().some((pid) => !before.includes(pid)));
  };
  desktop.spawn(built("ondrel-app"), ["a.md"]);
  await until("the document", mostRecent);

  for (const name of ["b.md", "a.md"]) {
    await killPage();
    await desktop.output(built("ondrel-app"), name);
    await expect.poll(mostRecent).toBe(desktop.path(name));
  }
});

test("a name that holds the host's byte markers names itself and nothing else", async ({
  desktop,
  open,
}) => {
  // U+FFFD and the two variation selectors by which the host writes a byte that isn't UTF-8:
  // here the byte of a slash, which no name can hold.
  const slash = "\uFFFD\uFE02\uFE0F";
  const name = (file: string) => `x${slash}..${slash}..${slash}${file}`;
  const link = (file: string) => encodeURI(name(file));
  const viewer = await open({
    "docs/a.md": `[up](<${link("secret.md")}?.md>) [own](<${link("own.md")}>)\n\n![](<${link("secret.png")}>)`,
    [`docs/${name("own.md")}`]: "Own words",
    [`docs/${name("secret.md")}`]: "Inside",
    [`docs/${name("secret.png")}`]: png(7, 7),
    "docs/x/keep.md": "Keep",
    "secret.md": "Secret",
    "secret.png": png(9, 9),
  });
  await viewer.hover('a[href$="own.md"]');
  await expect.poll(() => viewer.text("#hover-preview")).toContain("Own words");
  await viewer.hover('a[href$="?.md"]');
  await expect.poll(() => viewer.text("#hover-preview")).toContain("Inside");
  await expect
    .poll(() =>
      viewer.evaluate(() =>
        [...document.images].map((image) => image.naturalWidth).filter(Boolean),
      ),
    )
    .toEqual([7]);

  await viewer.click('a[href$="?.md"]');
  await expect.poll(() => viewer.text("article")).toBe("Inside");
  await desktop.press("alt+Left");
  await viewer.waitFor('a[href$="own.md"]');
  await viewer.click('a[href$="own.md"]');
  await expect.poll(() => viewer.text("article")).toBe("Own words");
  const recent = (await viewer.call("list_recent_paths")).value as string[];
  expect(recent.map((path) => path.replace(desktop.path(""), ""))).not.toContain("/secret.md");
  expect(recent).toHaveLength(3);

  // Every way the host hands out a path leads back to that very file.
  const root = desktop.path("docs");
  const listed = [
    ...(
      (await viewer.call("list_directory_entries", { path: root })).value as { path: string }[]
    ).map((entry) => entry.path),
    ...((await viewer.call("list_folder_markdown_files", { root })).value as string[]),
    ...(
      (await viewer.call("search_workspace", { root, query: "Inside", limit: 10 })).value as {
        matches: { path: string }[];
      }
    ).matches.map((match) => match.path),
  ].filter((path) => path.endsWith("secret.md"));
  expect(listed).toHaveLength(3);
  for (const path of listed) {
    const read = await viewer.call("read_text_file", { path });
    expect((read.value as { content: string }).content).toBe("Inside");
  }
});

test("nothing from a document's files runs as the page's script, however it gets in", async ({
  desktop,
  open,
}) => {
  const evil = `${desktop.path("evil.js")}`;
  const svg = `${desktop.path("evil.svg")}`;
  const run = "top.document.title = 'hacked'";
  const first = await open({
    "a.md": "# Title\n\nWords",
    "evil.js": run,
    "evil.svg": `<svg xmlns="http://www.w3.org/2000/svg"><script>${run}</script></svg>`,
  });
  const markup = [
    `<script src="/file/${encodeURIComponent(evil)}"></script>`,
    `<iframe src="/file/${encodeURIComponent(svg)}"></iframe>`,
    `<object data="/file/${encodeURIComponent(svg)}"></object>`,
    `<img src="x" onerror="${run}">`,
  ].join("");

  const rendering = await until("the rendering to be kept", () => {
    try {
      // A draft beside it is on its way to taking its name.
      const name = readdirSync(desktop.path(RENDERINGS)).find((file) => file.endsWith(".html"));
      return name && `${RENDERINGS}/${name}`;
    } catch {
      return undefined;
    }
  });
  const title = await first.evaluate(() => document.title);
  // Put into the page as a slip in the rendering might.
  await first.evaluate((html) => {
    const slip = document.createRange().createContextualFragment(html);
    document.querySelector("article")?.append(slip);
  }, markup);
  await until("the frame to load", () =>
    first.evaluate(
      () => document.querySelector("iframe")?.contentDocument?.readyState === "complete",
    ),
  );
  await first.frames();
  expect(await first.evaluate(() => document.title)).toBe(title);

  // Or put into the stored rendering, which the next start shows before the page has run.
  const [signature, header, ...rest] = desktop.read(rendering).split("\n");
  const fields = JSON.parse(header ?? "");
  const body = rest.join("\n");
  const blocks = JSON.parse(body.slice(fields.source)) as string[];
  const reload = `<meta http-equiv="refresh" content="0; url=ondrel://app/index.html?again">`;
  const html = JSON.stringify([`<h1>Title</h1>${markup}${reload}`, ...blocks.slice(1)]);
  desktop.write({
    [rendering]: `${signature}\n${JSON.stringify({ ...fields, html: Buffer.byteLength(html) })}\n${body.slice(0, fields.source)}${html}`,
  });
  const second = await first.restart("a.md");
  await second.waitFor("article h1");
  expect(await second.evaluate(() => performance.getEntriesByName("stored-rendering").length)).toBe(
    1,
  );
  await second.frames();
  expect(await second.evaluate(() => location.search)).toBe("");
  expect(await second.evaluate(() => document.title)).toBe(title);
  expect(await second.count("article script, article iframe, article object")).toBe(0);
});
