import { chmodSync, symlinkSync, utimesSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { expect } from "vitest";
import { paragraphs } from "./harness/documents";
import { built, until } from "./harness/system";
import { test } from "./harness/test";
import { Viewer } from "./harness/viewer";

async function drop(viewer: Viewer, ...names: string[]): Promise<void> {
  const { desktop } = viewer;
  const source = desktop.spawn(
    built("drag-source"),
    names.map((name) => pathToFileURL(desktop.path(name)).href),
  );
  const { x, y } = await desktop.geometry(await desktop.activeWindow("Drag source"));
  const [targetX, targetY] = await viewer.screenPoint(500, 300);
  await desktop.mouse("mousemove", x + 50, y + 50, "mousedown", 1);
  // Source and target talk to each other as the pointer moves, so it moves as a hand would.
  let step = 0;
  await until("the drag to be accepted", async () => {
    await desktop.mouse("mousemove", targetX + (step++ % 2), targetY);
    await viewer.frames();
    return step > 8;
  });
  await desktop.mouse("mouseup", 1);
  await viewer.frames();
  await desktop.output("wmctrl", "-ia", viewer.window);
  source.unref();
}

test("a folder opens as a tree that comes back after a restart", async ({ desktop, open }) => {
  let viewer = await open({
    "ws/old.md": "Old",
    "ws/<b>new.md": "New",
    "ws/sub/deep.mdx": "Deep",
    "ws/none/a.txt": "",
  });
  utimesSync(desktop.path("ws/old.md"), 1000, 1000);
  symlinkSync(".", desktop.path("ws/loop"));
  await desktop.press("ctrl+shift+f");
  await expect.poll(() => viewer.text("#notice")).toBe("Open a folder first.");
  await desktop.press("ctrl+shift+o");
  await desktop.answerDialog("Select Folder", "ws");
  await expect.poll(() => viewer.texts(".ws-name")).toEqual(["none", "sub", "<b>new.md", "old.md"]);

  await viewer.click('[data-path$="/none"]');
  await expect.poll(() => viewer.text(".ws-empty")).toBe("(no markdown files)");
  await desktop.press("Tab", "Return");
  await viewer.click('[data-path$="deep.mdx"]');
  await expect
    .poll(() => viewer.texts("article, .ws-current .ws-name"))
    .toEqual(["Deep", "deep.mdx"]);

  viewer = await viewer.restart();
  await viewer.click(".ws-close");
  await expect.poll(() => viewer.setting("workspace-root")).toBeNull();
  expect((await viewer.box("#content")).left).toBe(0);
});

test("a search result opens with find on it", async ({ desktop }) => {
  desktop.write({
    "ws/index.md": "Start",
    "ws/b.md": `${paragraphs(100)}İİ a Needle`,
    "ws/c.md": "needle",
    "ws/bin.md": Buffer.from([0xff, 0]),
  });
  const viewer = await Viewer.start(desktop, ["ws"]);
  await expect.poll(() => viewer.text("article")).toBe("Start");
  await desktop.press("ctrl+shift+f");
  await viewer.waitFor(".ws-search-input:focus");
  await desktop.type("needle");
  await expect
    .poll(() => viewer.texts(".ws-search-status, .ws-search-hit"))
    .toEqual(["2 matches · 2 files", "Needle", "needle"]);

  // A letter typed and deleted within the pause leaves the search as it was.
  await viewer.on(".ws-search-input", async (input) => {
    for (const value of ["needlex", "needle"]) {
      Object.assign(input, { value }).dispatchEvent(new Event("input"));
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
  });
  // The host answers in order, so a search sent by then has been answered.
  await viewer.call("path_is_directory", { path: "/" });
  expect(await viewer.count(".ws-search-result")).toBe(2);

  desktop.write({ "ws/c.md": Buffer.from([0xff]) });
  await viewer.click('[title="c.md:1"]');
  await viewer.waitFor(".state-error");
  expect(await viewer.isShown("#find-bar")).toBe(false);
  // Nor does the failed result leave find waiting for whatever is shown next.
  await desktop.press("ctrl+o");
  await desktop.answerDialog("Open", "ws/index.md");
  await expect.poll(() => viewer.text("article")).toBe("Start");
  await viewer.frames();
  expect(await viewer.isShown("#find-bar")).toBe(false);

  await viewer.click('[title="b.md:201"]');
  await expect.poll(() => viewer.highlighted("find-current")).toEqual(["Needle"]);
  await viewer.frames();
  expect(await viewer.scrollTop()).toBeGreaterThan(3000);
});

test("an unreadable folder or file in the tree harms nothing", async ({ desktop }) => {
  desktop.write({
    "ws/a.md": "needle",
    "ws/locked/b.md": "needle",
    "ws/shut.md": "needle",
    // Root reads whatever the permissions say, so the viewer runs without that power.
    "unprivileged.sh": `#!/bin/sh
if [ "$(id -u)" = 0 ]; then
  exec setpriv --inh-caps -dac_override,-dac_read_search \\
    --bounding-set -dac_override,-dac_read_search ${built("ondrel-app")} "$@"
fi
exec ${built("ondrel-app")} "$@"`,
  });
  chmodSync(desktop.path("unprivileged.sh"), 0o755);
  const locked = ["ws/locked", "ws/shut.md"].map((name) => desktop.path(name));
  for (const path of locked) chmodSync(path, 0);
  try {
    const viewer = await Viewer.start(desktop, ["ws"], {
      program: desktop.path("unprivileged.sh"),
    });
    await viewer.click('[data-path$="/locked"]');
    await expect
      .poll(() => viewer.texts(".ws-empty, #notice"))
      .toEqual(["(no markdown files)", "Access denied."]);
    await viewer.click('[data-path$="/shut.md"]');
    await expect.poll(() => viewer.text(".state-error")).toBe("Access denied.");

    await desktop.press("ctrl+shift+f");
    await viewer.waitFor(".ws-search-input:focus");
    await desktop.type("needle");
    await expect
      .poll(() => viewer.texts(".ws-search-status, .ws-result-file"))
      .toEqual(["1 match · 1 file", "a.md"]);
  } finally {
    for (const path of locked) chmodSync(path, 0o700);
  }
});

test("quick open filters the files beside the document and opens the choice", async ({
  desktop,
  open,
}) => {
  const viewer = await open({
    "a.md": "A",
    "my-readme.md": "Mine",
    "readme.md": "Read",
    "z.md": "Z",
  });
  const names = () => viewer.texts(".quickopen-name");
  await desktop.press("ctrl+k");
  await expect.poll(names).toEqual(["my-readme.md", "readme.md", "z.md"]);
  await desktop.type("rd");
  await expect.poll(names).toEqual(["readme.md", "my-readme.md"]);
  await desktop.press("Up", "Return");
  await expect.poll(() => viewer.text("article")).toBe("Mine");

  await desktop.press("ctrl+k");
  await viewer.click(".quickopen-row");
  await expect.poll(() => viewer.texts("article, #quickopen")).toEqual(["A"]);

  // Presses on the panel outside its rows leave the keyboard with the field.
  await desktop.press("ctrl+k");
  await desktop.type("qq");
  await viewer.click(".quickopen-empty");
  await desktop.press("BackSpace", "BackSpace");
  await expect.poll(names).toEqual(["my-readme.md", "readme.md", "z.md"]);
  const list = await viewer.box("#quickopen-list");
  await desktop.mouse("mousemove", ...(await viewer.screenPoint(list.x + 20, list.y + 2)));
  await desktop.mouse("click", 1);
  await desktop.press("Escape");
  await expect.poll(() => viewer.isShown("#quickopen")).toBe(false);
});

test("dropped files and folders open", async ({ open }) => {
  const viewer = await open({ "a.md": "A", "é b.MDX": "Dropped", "c.txt": "", "ws/d.md": "D" });
  await drop(viewer, "c.txt");
  await expect.poll(() => viewer.text(".state-error")).toContain("can be dropped");
  await drop(viewer, "c.txt", "é b.MDX", "a.md");
  await expect.poll(() => viewer.text("article")).toBe("Dropped");
  await drop(viewer, "a.md", "ws");
  await expect.poll(() => viewer.texts("article, .ws-title")).toEqual(["Dropped", "ws"]);
});

test("the about dialog takes the theme's colours", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": "Text" });
  const colours = (selector: string) =>
    Promise.all([viewer.style(selector, "background-color"), viewer.style(selector, "color")]);
  for (const theme of ["dark", "sepia"]) {
    await desktop.press("alt+t");
    await expect
      .poll(() => viewer.evaluate(() => document.documentElement.dataset.theme))
      .toBe(theme);
    await desktop.choose("h", "a");
    await viewer.waitFor("#about-dialog[open]");
    expect(await colours("#about-dialog")).toEqual(await colours("body"));
    await desktop.press("Escape");
    await expect.poll(() => viewer.count("#about-dialog[open]")).toBe(0);
  }
});
