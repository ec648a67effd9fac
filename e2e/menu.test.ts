import { expect } from "vitest";
import { SCREEN } from "./harness/desktop";
import { paragraphs } from "./harness/documents";
import { test } from "./harness/test";
import { Viewer } from "./harness/viewer";

test("a key that both the menu and the page know acts once", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": "Text" });
  // Ctrl+F is the page's alone, so once it has acted every earlier key has been through the page.
  await desktop.press("ctrl+equal", "alt+t", "ctrl+d", "ctrl+shift+l", "ctrl+f");
  await expect.poll(() => viewer.isShown("#find-bar")).toBe(true);
  await viewer.frames();
  expect(await viewer.style("article", "font-size")).toBe("20px");
  expect(await viewer.count("[data-theme=dark] .focus-mode.line-numbers-on")).toBe(1);
});

test("the page's own keys work where no menu takes them first", async ({ open }) => {
  const viewer = await open({ "a.md": "---\na: 1\n---\nText" });
  const [ctrl, shift, alt] = [{ ctrlKey: true }, { shiftKey: true }, { altKey: true }];
  const cases: [KeyboardEventInit, string][] = [
    [{ key: "M", ...ctrl, ...shift }, ".fm-card"],
    [{ key: "d", metaKey: true }, ".focus-mode"],
    [{ key: "V", ...ctrl, ...shift }, "#verify-panel:not([hidden])"],
    [{ key: "L", ...ctrl, ...shift }, ".line-numbers-on"],
    [{ key: "+", ...ctrl, ...shift }, "[style*='20px']"],
    [{ key: "0", ...ctrl }, "[style*='18px']"],
    [{ key: "-", ...ctrl }, "[style*='16px']"],
    [{ key: "t", ...alt }, "[data-theme=dark]"],
    [{ key: "F4", ...ctrl }, "#content .state-empty"],
    [{ key: "s", ...ctrl, ...alt }, "#split-notice:not([hidden])"],
  ];
  for (const [key, effect] of cases) {
    await viewer.evaluate((init) => window.dispatchEvent(new KeyboardEvent("keydown", init)), key);
    await viewer.waitFor(effect);
  }
});

test("the File menu reaches recent files, the path, the folder and the exit", async ({
  desktop,
}) => {
  const recent = ".config/com.brenmoor.ondrel/recent.json";
  const path = desktop.path("docs/R&D_notes.md");
  desktop.write({
    "a.md": "A",
    "plain.md": "Plain",
    "docs/R&D_notes.md": paragraphs(200),
    [recent]: JSON.stringify([desktop.path("plain.md"), path]),
  });
  const viewer = await Viewer.start(desktop, ["a.md"]);
  await viewer.waitFor("article");

  const tab = () => viewer.text(".document-tab-label");
  const clipboard = () => desktop.clipboard().catch(() => "");
  // Were "&" or "_" in a name taken for a mnemonic, "d" or "n" would open the second entry.
  await desktop.choose("f", "r", "Right", "d", "n", "Return");
  await expect.poll(tab).toBe("plain.md");
  // Open Recent shares its mnemonic with Reload, and the menu remembers which was last.
  await desktop.choose("f", "Home", "Down", "Down", "Right", "Down", "Return");
  await expect.poll(tab).toBe("R&D_notes.md");
  await desktop.choose("f", "p", "Return");
  await expect.poll(clipboard).toBe(path);
  await desktop.choose("f", "f", "f", "Return");
  await expect.poll(() => desktop.handedOver()).toEqual([desktop.path("docs")]);

  await viewer.scrollTo(555);
  await desktop.output("xdotool", "windowsize", "--sync", viewer.window, 900, 650);
  expect(await viewer.quit(() => desktop.choose("f", "x"))).toBe(0);
  expect(JSON.parse(desktop.read(recent))[0]).toEqual({ path, scroll: 555 });
  expect(desktop.read(".config/com.brenmoor.ondrel/.window-state.json")).toContain('"width":900');
});

test("fullscreen, the shortcut overlay and the about dialog come and go", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": "Text" });
  const width = () => viewer.evaluate(() => window.innerWidth);
  await desktop.press("F11");
  await expect.poll(width).toBe(SCREEN.width);
  await desktop.press("alt+Return");
  await expect.poll(width).toBe(800);

  await desktop.choose("h", "k");
  await expect.poll(() => viewer.texts(".shortcut-row")).toHaveLength(33);
  await desktop.press("question");
  await expect.poll(() => viewer.isShown("#shortcut-overlay")).toBe(false);
  expect(await viewer.count("#content:focus")).toBe(1);

  await desktop.choose("h", "a");
  await expect.poll(() => viewer.text(".about-dialog__version")).toBe("Version 2.5.2");
  await viewer.click(".about-dialog__btn");
  await expect.poll(() => viewer.isShown("#about-dialog")).toBe(false);
});
