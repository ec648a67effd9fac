import { expect } from "vitest";
import { fence, paragraphs, png, sections } from "./harness/documents";
import { test } from "./harness/test";
import type { Viewer } from "./harness/viewer";

const tabs = (viewer: Viewer) => viewer.texts(".document-tab-label");

async function openBeside(viewer: Viewer, name: string): Promise<void> {
  await viewer.desktop.press("ctrl+alt+s");
  await expect.poll(() => viewer.isShown("#split-notice")).toBe(true);
  await viewer.desktop.press("ctrl+o");
  await viewer.desktop.answerDialog("Open", name);
  await viewer.waitFor("#content-secondary article");
}

test("links open documents, and back and forward return to the same place", async ({
  desktop,
  open,
}) => {
  const viewer = await open({
    "a.md": `${paragraphs(50)}[On](b%20c.md?x=1#section-2)\n\n![](<my é.png>)\n\n${paragraphs(50)}`,
    "b c.md": sections(5),
    "my é.png": png(30, 30),
  });
  await expect.poll(async () => (await viewer.box("article img")).width).toBe(30);
  await viewer.hover("article a");
  const left = await viewer.scrollTop();
  await viewer.click("article a");
  await expect.poll(async () => (await viewer.box("#section-2")).top).toBeCloseTo(82, -0.5);
  await viewer.scrollTo(333);

  for (const [key, name, offset] of [
    ["alt+Left", "a.md", left],
    ["alt+Right", "b c.md", 333],
  ] as const) {
    await desktop.press(key);
    await expect
      .poll(async () => [await tabs(viewer), await viewer.scrollTop()])
      .toEqual([[name], offset]);
  }
});

test("back and forward to a document visited twice return to each visit's own place", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": paragraphs(300), "b.md": paragraphs(300, "Line") });
  // The file keeps the place of its last visit, which back and forward must not take instead.
  const visits = [
    ["a.md", 500],
    ["b.md", 300],
    ["a.md", 900],
    ["b.md", 100],
  ] as const;
  for (const [index, [name, offset]] of visits.entries()) {
    if (index > 0) await viewer.show(desktop.path(name));
    await viewer.scrollTo(offset);
  }
  const steps = [
    ...visits
      .slice(0, -1)
      .reverse()
      .map((visit) => ["alt+Left", ...visit] as const),
    ...visits.slice(1).map((visit) => ["alt+Right", ...visit] as const),
  ];
  for (const [key, name, offset] of steps) {
    await desktop.press(key);
    await expect
      .poll(async () => [await tabs(viewer), await viewer.scrollTop()])
      .toEqual([[name], offset]);
  }
});

test("web links go to the desktop, and nothing takes the window off its page", async ({
  desktop,
  open,
}) => {
  const opened = () => desktop.handedOver();
  const web = "https://example.org/web";
  const diagram = fence("mermaid", 'graph TD; A; click A "https://example.org/diagram"');
  const viewer = await open({
    "a.md": `[web](https://example.org/web) [ftp](ftp://a) [file](b.html) [none]()\n\n${diagram}`,
    "b.html": "<p>Foreign</p>",
  });
  // Lost if the page were loaded again, as its own address would be the same.
  await viewer.evaluate(() => {
    Object.assign(window, { kept: true });
  });
  await viewer.click('a[href^="https"]');
  await expect.poll(opened).toEqual([web]);
  await viewer.click(".mermaid-viewport a .node");
  await expect.poll(opened).toEqual([web, "https://example.org/diagram"]);
  await viewer.click('a[href="b.html"]');
  await viewer.click('a[href=""]');

  for (const url of [
    `/file/${desktop.path("b.html")}`,
    "/print.html",
    "https://example.org/",
    "about:blank",
  ]) {
    await viewer.evaluate((target) => {
      window.open(target);
      location.href = target;
    }, url);
    await viewer.frames();
  }
  await viewer.click('a[href^="ftp"]');
  await expect.poll(() => viewer.text("#notice")).toContain("unsupported protocol");
  expect(await viewer.evaluate(() => location.href)).toBe("ondrel://app/index.html");
  expect(await viewer.evaluate(() => "kept" in window)).toBe(true);
  expect(await desktop.windows("Ondrel")).toHaveLength(1);
  expect(opened()).toEqual([web, "https://example.org/diagram"]);
});

test("the desktop is handed web and mail addresses as written, and nothing else", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": "Links" });
  for (const url of ["file:///etc/passwd", " https://a", "b.md", "tel:1", "javascript:1"])
    expect(await viewer.call("open_external", { url })).toEqual({
      error: `Blocked unsupported URL scheme: ${url}`,
    });
  const passed: string[] = [];
  for (const url of ["HTTPS://Example.org/A?b=C#D", "mailto:Name@example.org", "http://"]) {
    expect(await viewer.call("open_external", { url })).toEqual({ value: null });
    passed.push(url);
    await expect.poll(() => desktop.handedOver()).toEqual(passed);
  }
});

test("a heading named like a region of the page is only a heading", async ({ open }) => {
  const names = ["Notice", "Sidebar", "Content", "Git diff", "Find bar", "Webkit", "Links"];
  const slug = (name: string) => name.toLowerCase().replace(" ", "-");
  const links = names.map((name) => `[${name}](#${slug(name)})`).join(" ");
  const viewer = await open({
    "a.md": `${links} [ftp](ftp://a)\n\n${names.map((name) => `## ${name}\n\n${paragraphs(15)}`).join("")}`,
  });
  for (const name of names) {
    await viewer.click(`article p a[href="#${slug(name)}"]`);
    const heading = `h2:has(a[href="#${slug(name)}"])`;
    await expect.poll(async () => (await viewer.box(heading)).top).toBeCloseTo(82, -0.5);
    expect(await viewer.style(heading, "position")).toBe("static");
  }
  await viewer.click('a[href^="ftp"]');
  await expect
    .poll(() => viewer.texts("#notice"))
    .toEqual(["Notice#", expect.stringContaining("blocked")]);
});

test("headings named like properties of the page keep their ids", async ({ desktop, open }) => {
  const names = ["Title", "Links", "Images", "Forms", "Body", "Location", "Cookie", "Domain"];
  names.push("Children", "Anchors", "Attributes", "Timeline");
  const slugs = names.map((name) => name.toLowerCase());
  const viewer = await open({
    "a.md": names.map((name) => `## ${name}\n\n${paragraphs(15, name)}`).join(""),
  });
  const ids = () =>
    viewer.evaluate(() => [...document.querySelectorAll("article h2")].map((h) => h.id));
  expect(await ids()).toEqual(slugs);
  expect(await viewer.count("article h2 > .od-heading-chevron")).toBe(names.length);

  await desktop.press("alt+o");
  await viewer.click('.toc a[href="#timeline"]');
  await expect.poll(async () => (await viewer.box("#timeline")).top).toBeCloseTo(82, -0.5);
  await viewer.click("#cookie .od-heading-chevron");
  await expect.poll(() => viewer.count("article p.od-section-hidden")).toBe(15);
});

test.for([
  ["a drive path", "C:/docs/a.md"],
  ["a file address", "file:///etc/hosts"],
])("a link to %s keeps its address and is refused with a word", async ([, href], { open }) => {
  const viewer = await open({ "a.md": `[There](${href})` });
  expect(await viewer.on("article a", (link) => link.getAttribute("href"))).toBe(href);
  await viewer.click("article a");
  await expect.poll(() => viewer.text("#notice")).toContain("unsupported protocol");
  expect(await viewer.evaluate(() => location.href)).toBe("ondrel://app/index.html");
});

test("a link to a file beyond the document's folder, to none or to no document, says so", async ({
  open,
}) => {
  const viewer = await open({
    "docs/a.md": "[Out](../config/access.md) [Gone](gone.md) [Text](notes.txt?.md)",
    "docs/notes.txt": "Not Markdown",
    "config/access.md": "# Access",
  });
  for (const [href, notice] of [
    [
      "../config/access.md",
      "access.md lies outside this document's folder, and links open only what is inside it.",
    ],
    ["gone.md", "File not found."],
    // A query that ends in ".md" makes the link internal, but opens no other kind of file.
    ["notes.txt?.md", "notes.txt is not a Markdown document."],
  ]) {
    await viewer.click(`article a[href="${href}"]`);
    await expect.poll(() => viewer.text("#notice")).toBe(notice);
  }
  expect(await tabs(viewer)).toEqual(["a.md"]);
});

test("a pane that shows a refused file names that file in its tab", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": "[Latin](latin.md)", "latin.md": Buffer.from([0xe9]) });
  const big = desktop.writeSparse("big.md", 60 * 1024 * 1024);
  const cases: [() => Promise<unknown>, string, string][] = [
    [() => viewer.click("article a"), "latin.md", "isn't UTF-8"],
    [
      () =>
        viewer.evaluate((path) => {
          dispatchEvent(new CustomEvent("cli://open-path", { detail: { kind: "file", path } }));
        }, big),
      "big.md",
      "too large to show",
    ],
  ];
  for (const [refuse, name, message] of cases) {
    await refuse();
    await expect.poll(() => viewer.text(".state-error")).toContain(message);
    expect(await tabs(viewer)).toEqual([name]);
    expect(await viewer.on(".document-tab", (tab) => tab.title)).toBe(desktop.path(name));
  }
});

test("in split view a click acts on its own pane, active or not", async ({ open }) => {
  const text = `[Down](#section-3) [On](c.md#section-1)\n\n${sections(6)}`;
  const viewer = await open({ "a.md": text, "b.md": text, "c.md": sections(4) });
  await openBeside(viewer, "b.md");
  await viewer.evaluate(() => {
    for (const article of document.querySelectorAll("article")) article.dataset.kept = "";
  });
  await viewer.click("#content article > .od-block > p:nth-of-type(3)");
  await viewer.waitFor("#content[data-active=true]");
  await viewer.frames();
  // Only the marks follow the active pane; neither document is built again.
  expect(await viewer.count("article[data-kept]")).toBe(2);

  await viewer.click('#content-secondary p a[href="#section-3"]');
  await expect.poll(() => viewer.scrollTop("#content-secondary")).toBeGreaterThan(1000);
  await viewer.click('#content-secondary a[href^="c.md"]');
  await expect.poll(() => tabs(viewer)).toEqual(["a.md", "c.md"]);
  await expect
    .poll(async () => (await viewer.box("#content-secondary #section-1")).top)
    .toBeCloseTo(82, -0.5);
  expect(await viewer.scrollTop()).toBe(0);
});

test("the splitter stops at a quarter, and the split view ends with its tab", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": "A", "b.md": "B", "latin.md": Buffer.from([0xe9]) });
  await openBeside(viewer, "b.md");
  await viewer.drag("#splitter", -350, 0);
  await expect.poll(() => viewer.setting("split-ratio")).toBe("0.25");
  expect((await viewer.box("#content")).width).toBe(200);
  expect((await viewer.box("[data-pane-slot=primary]")).width).toBe(200);

  await desktop.press("ctrl+F4");
  await expect.poll(() => viewer.isShown("#split-notice")).toBe(true);
  await desktop.press("ctrl+o");
  await desktop.answerDialog("Open", "latin.md");
  await expect.poll(() => viewer.text("#notice")).toContain("isn't UTF-8");

  await desktop.press("ctrl+alt+s");
  await openBeside(viewer, "b.md");
  await viewer.click("[data-pane-slot=secondary] .document-tab-close");
  await expect
    .poll(() => viewer.texts(".document-tab-label, #splitter, #split-notice"))
    .toEqual(["a.md"]);
});
