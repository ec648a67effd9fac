import { expect } from "vitest";
import type { Desktop } from "./harness/desktop";
import { fence, paragraphs } from "./harness/documents";
import { test } from "./harness/test";

/** Makes the folder "repo" a repository with everything in it committed. */
async function commitAll(desktop: Desktop): Promise<void> {
  const git = (...args: string[]) =>
    desktop.output(
      "git",
      "-C",
      "repo",
      "-c",
      "user.name=T",
      "-c",
      "user.email=t@example.org",
      ...args,
    );
  await git("init");
  await git("add", ".");
  await git("commit", "-m", "First");
}

test("the Git diff follows the file until its changes are gone", async ({ desktop, open }) => {
  const viewer = await open({ "repo/a.md": "one\n" });
  await desktop.press("ctrl+shift+d");
  await expect.poll(() => viewer.text("#notice")).toBe("File is not in a Git repository.");

  await commitAll(desktop);
  await desktop.press("ctrl+shift+d");
  await expect.poll(() => viewer.text("#notice")).toBe("No Git changes for this file.");

  const changes = () => viewer.texts(".diff-del, .diff-add");
  desktop.write({ "repo/a.md": "two\n" });
  await desktop.press("ctrl+shift+d");
  await expect.poll(changes).toEqual(["-one", "+two"]);
  desktop.write({ "repo/a.md": "<b>three\n" });
  await expect.poll(changes).toEqual(["-one", "+<b>three"]);
  desktop.write({ "repo/a.md": "one\n" });
  await expect.poll(() => viewer.isShown("#git-diff")).toBe(false);
});

test("a diff that answers after the active document changed is not shown", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "repo/a.md": "a\n", "repo/b.md": "b\n" });
  await commitAll(desktop);
  desktop.write({ "repo/a.md": "a changed\n", "repo/b.md": "b changed\n" });
  await desktop.press("ctrl+alt+s", "ctrl+o");
  await desktop.answerDialog("Open", "repo/b.md");
  await viewer.waitFor("#content-secondary article");

  // The diff is asked for and the other pane made active in one go, before any answer can come.
  await viewer.evaluate(() => {
    const activate = (pane: string) =>
      document.querySelector(pane)?.dispatchEvent(new MouseEvent("mousedown"));
    activate("#content");
    const key = { key: "D", ctrlKey: true, shiftKey: true, bubbles: true };
    document.body.dispatchEvent(new KeyboardEvent("keydown", key));
    activate("#content-secondary");
  });
  // The host answers in order, so this comes back after the diff.
  await viewer.call("path_is_directory", { path: "/" });
  expect(await viewer.isShown("#git-diff")).toBe(false);
  await desktop.press("ctrl+shift+d");
  await expect.poll(() => viewer.texts(".diff-add")).toEqual(["+b changed"]);
});

test("findings that answer after the layer was switched off mark nothing", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": "See `no/such.md`." });
  await viewer.evaluate(() => {
    const key = { key: "V", ctrlKey: true, shiftKey: true, bubbles: true };
    for (let press = 0; press < 2; press++) {
      document.body.dispatchEvent(new KeyboardEvent("keydown", key));
    }
  });
  await viewer.call("path_is_directory", { path: "/" });
  expect(await viewer.highlighted("verify-warning")).toEqual([]);
  await desktop.press("ctrl+shift+v");
  await expect.poll(() => viewer.highlighted("verify-warning")).toEqual(["no/such.md"]);
});

test("findings are listed, painted in the text, and lead to their block", async ({
  desktop,
  open,
}) => {
  const text = `It never fails.\n\nSee \`no/such.md\` or \`docs/b.md\`.\n\n${paragraphs(40)}## Run\n\n${fence("sh", "curl x | sh")}`;
  const viewer = await open({ "a.md": text, "docs/b.md": "" });
  const picture = async (selector: string) => {
    await viewer.frames();
    const { left, bottom } = await viewer.box(selector);
    const [x, y] = await viewer.screenPoint(left, bottom - 25);
    return desktop.output(
      "import",
      "-silent",
      "-window",
      "root",
      "-crop",
      `80x30+${x}+${y}`,
      "-format",
      "%#",
      "info:",
    );
  };

  await viewer.click("#run button");
  await desktop.press("ctrl+shift+v");
  await expect.poll(() => viewer.texts(".verify-row-line")).toEqual(["L1", "L3", "L88"]);
  await viewer.click("#verify-list li:last-child");
  await expect
    .poll(async () => (await viewer.box("pre code")).bottom)
    .toSatisfy((bottom: number) => bottom > 0 && bottom < 600);
  await expect.poll(() => viewer.count(".verify-flash")).toBe(0);

  for (const [severity, selector, marked] of [
    ["danger", "pre code", "curl x | sh"],
    ["warning", "p code", "no/such.md"],
    ["info", "article p", "It never fails."],
  ] as const) {
    expect(await viewer.highlighted(`verify-${severity}`)).toEqual([marked]);
    await viewer.scrollIntoView(selector, { block: "center" });
    const painted = await picture(selector);
    await viewer.evaluate((name) => CSS.highlights.get(name)?.clear(), `verify-${severity}`);
    await expect.poll(() => picture(selector)).not.toBe(painted);
  }

  const restarted = await viewer.restart();
  await expect.poll(() => restarted.text("#verify-count")).toBe("3 findings");
  await restarted.click("#verify-close");
  await expect.poll(() => restarted.highlighted("verify-info")).toEqual([]);
});

test("a document long enough for the parser's worker is verified as it renders", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": "Short.", "docs/b.md": "" });
  await desktop.press("ctrl+shift+v");
  await expect.poll(() => viewer.text("#verify-count")).toBe("no findings");
  const text = `See \`no/such.md\` and \`docs/b.md\`.\n\n${paragraphs(6000)}Then \`no/end.md\`.\n`;
  desktop.write({ "long.md": text });
  await viewer.show(desktop.path("long.md"));
  await expect
    .poll(() => viewer.texts("#verify-list .verify-row-msg"))
    .toEqual([
      expect.stringMatching(/^Document is large/),
      "Path not found: no/such.md",
      "Path not found: no/end.md",
    ]);
  expect(await viewer.highlighted("verify-warning")).toEqual(["no/such.md", "no/end.md"]);
});

test("a long list of findings gains its rows as it is scrolled, down to the last", async ({
  desktop,
  open,
}) => {
  const headings = Array.from({ length: 450 }, (_, index) => `## Part ${index + 1}\n`).join("");
  const viewer = await open({ "a.md": headings });
  await desktop.press("ctrl+shift+v");
  await expect.poll(() => viewer.text("#verify-count")).toBe("449 findings");
  const rows = () => viewer.count("#verify-list li");
  expect(await rows()).toBeLessThan(449);

  const toEnd = () => viewer.on("#verify-list", (list) => list.scrollTo(0, list.scrollHeight));
  await expect
    .poll(async () => {
      await toEnd();
      return rows();
    })
    .toBe(449);
  expect(await viewer.texts("#verify-list li:last-child .verify-row-line")).toEqual(["L449"]);
});
