import {
  chmodSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  statSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { describe, expect } from "vitest";
import type { Desktop } from "./harness/desktop";
import { built, output, repository, run, until } from "./harness/system";
import { test } from "./harness/test";
import { Viewer } from "./harness/viewer";

const HAND_OFF = ".local/share/Ondrel/stdin";
const MEBIBYTE = 1024 * 1024;

function handOffFiles(desktop: Desktop): string[] {
  return existsSync(desktop.path(HAND_OFF)) ? readdirSync(desktop.path(HAND_OFF)) : [];
}

/** Runs a shell command with `folder` first on the search path. */
function shell(desktop: Desktop, command: string, input?: string | Buffer, folder = built("")) {
  const env = { ...desktop.env, PATH: `${folder}:${desktop.env.PATH}` };
  return run("sh", ["-c", command], { env, cwd: desktop.home, ...(input && { input }) });
}

describe("with a viewer running", () => {
  test("a path, a folder and piped text reach its window", async ({ desktop, open }) => {
    const viewer = await open({
      "a.md": "First",
      "docs/b.md": "Relative",
      "docs/README.MD": "Folder",
    });
    const cases: [string, Buffer | undefined, string][] = [
      ["cd docs && ondrel-app --help b.md", undefined, "Relative"],
      ["ondrel docs", undefined, "Folder"],
      ["ondrel", Buffer.from("\ufeffPiped é", "utf16le"), "Piped é"],
    ];
    for (const [command, input, text] of cases) {
      await desktop.output("xdotool", "windowminimize", "--sync", viewer.window);
      expect((await shell(desktop, command, input)).code).toBe(0);
      await desktop.activeWindow("Ondrel");
      await expect.poll(() => viewer.text("article")).toBe(text);
    }
    expect(await viewer.texts(".ws-title, .document-tab-label")).toEqual(["stdin", "docs"]);
    expect(handOffFiles(desktop)).toEqual([]);
    expect(await desktop.windows("Ondrel")).toHaveLength(1);
  });

  test("piped text has no file to act on and no place in the history", async ({
    desktop,
    open,
  }) => {
    const viewer = await open({ "a.md": "First" });
    await shell(desktop, "ondrel -", "[Link](a.md)");
    await viewer.click("article a");
    await expect
      .poll(() => viewer.text("#notice"))
      .toBe("Internal links unavailable for piped input.");
    for (const [key, label] of [
      ["alt+r", "Reload"],
      ["ctrl+shift+e", "Export as PDF"],
    ] as const) {
      await desktop.press(key);
      await expect
        .poll(() => viewer.text("#notice"))
        .toBe(`${label} is not available for piped input.`);
    }

    await shell(desktop, "ondrel a.md");
    await expect.poll(() => viewer.text("article")).toBe("First");
    await desktop.press("alt+Left", "ctrl+d");
    await viewer.waitFor(".focus-mode");
    await viewer.frames();
    expect(await viewer.text("#content")).toBe("First");
  });

  test("the last request wins, though piped text asked for before it comes after it", async ({
    desktop,
    open,
  }) => {
    const viewer = await open({ "a.md": "First", "docs/README.md": "Folder", "b.md": "Last" });
    await viewer.evaluate(() => {
      const kinds: string[] = [];
      Object.assign(window, { kinds });
      addEventListener("cli://open-path", (event) =>
        kinds.push((event as CustomEvent).detail.kind),
      );
    });
    // The pipe's writer is slow, so the folder's start reaches the viewer first.
    await shell(desktop, "(sleep 0.5; echo Piped) | ondrel & sleep 0.1; ondrel docs; wait");
    await until("the later starts to end", () => desktop.processes(/ondrel-app/).length === 1);
    await expect.poll(() => viewer.text("article")).toBe("Folder");
    expect(handOffFiles(desktop)).toEqual([]);
    // Requests reach the page in order, so once this one has, so would the piped text have.
    await shell(desktop, "ondrel b.md");
    await expect.poll(() => viewer.text("article")).toBe("Last");
    expect(await viewer.evaluate(() => (window as unknown as { kinds: string[] }).kinds)).toEqual([
      "folder",
      "file",
    ]);
  });

  test("without a session bus a second start opens its own window", async ({ desktop, open }) => {
    desktop.env.DBUS_SESSION_BUS_ADDRESS = `unix:path=${desktop.path("no-bus")}`;
    await open({ "a.md": "First" });
    await shell(desktop, "ondrel a.md");
    await expect.poll(() => desktop.windows("Ondrel")).toHaveLength(2);
  });
});

test("quick pipes reach the page in order, and the viewer outlives the shell", async ({
  desktop,
}) => {
  // Each pipe waits until the viewer has taken the one before it. The page is still loading, so
  // the requests are held for it, and their order is known.
  const taken = `[ "$(pgrep -cf -- "--stdin-file $HOME/")" = 1 ]`;
  const owned = `gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner com.brenmoor.ondrel | grep -q true`;
  const pipes = `echo 1 | ondrel; until ${owned}; do sleep 0.01; done
    for n in 2 3; do echo $n | ondrel; until ${taken}; do sleep 0.01; done; done; kill -HUP 0`;
  const env = { PATH: `${built("")}:${desktop.env.PATH}` };
  // The desktop starts the shell in a session of its own, as a terminal would.
  const viewer = await Viewer.start(desktop, ["-c", pipes], { program: "sh", env });
  await until("the shell to end", () => viewer.process.signalCode === "SIGHUP");
  await expect.poll(() => viewer.text("article")).toBe("3");
  await expect.poll(() => handOffFiles(desktop)).toEqual([]);
  expect(desktop.processes(/ondrel-app/)).toHaveLength(1);
});

test("installing gives a desktop entry, icons and a launcher that works through a link", async ({
  desktop,
}) => {
  // Characters that a desktop entry's Exec line must escape.
  const prefix = "my $prefix `1`";
  await output("cmake", ["--install", `${repository}build`, "--prefix", desktop.path(prefix)]);
  const entry = `${prefix}/share/applications/com.brenmoor.ondrel.desktop`;
  await desktop.output("desktop-file-validate", entry);
  expect(desktop.read(entry)).toMatch(/^MimeType=text\/markdown;.*inode\/directory;$/m);
  expect(readdirSync(desktop.path(`${prefix}/share/icons/hicolor`))).toHaveLength(7);
  expect(await desktop.output("ldd", `${prefix}/bin/ondrel`)).not.toMatch(/gtk|glib|webkit/);
  const env = { ...desktop.env, XDG_DATA_HOME: desktop.path(`${prefix}/share`) };
  for (const type of ["text/markdown", "inode/directory"])
    expect(await output("gio", ["mime", type], { env })).toContain(
      "Recommended applications:\n\tcom.brenmoor.ondrel.desktop\n",
    );

  symlinkSync(desktop.path(`${prefix}/bin/ondrel`), desktop.path("link"));
  const viewer = await Viewer.start(desktop, [], { program: desktop.path("link") });
  desktop.write({ "a.md": "Opened from the entry" });
  await desktop.output("gio", "launch", entry, desktop.path("a.md"));
  await expect.poll(() => viewer.text("article")).toBe("Opened from the entry");
});

test("a file whose name isn't UTF-8 opens, is watched and comes back like any other", async ({
  desktop,
}) => {
  // Latin-1 names, which a shell spells with printf's octal escapes.
  const latin = { bytes: [0x63, 0x61, 0x66, 0xe9], spelled: "caf\\351.md", shown: "caf\uFFFD.md" };
  const bad = { bytes: [0x62, 0x61, 0x64, 0xff, 0xfe], spelled: "bad\\377\\376.md" };
  const raw = ({ bytes }: { bytes: number[] }) =>
    Buffer.concat([Buffer.from(`${desktop.home}/`), Buffer.from(bytes), Buffer.from(".md")]);
  desktop.write({ "previous.md": "Previous" });
  writeFileSync(raw(latin), "Café, see [the other](bad%FF%FE.md).");
  writeFileSync(raw(bad), "Bad");
  let viewer = await Viewer.start(desktop, ["previous.md"]);
  await viewer.waitFor("article");

  // A first start names the file through the launcher's own way of starting the viewer.
  await viewer.quit();
  viewer = await Viewer.start(desktop, ["-c", `exec ondrel-app "$(printf '${latin.spelled}')"`], {
    program: "/bin/sh",
    env: { PATH: `${built("")}:${desktop.env.PATH}` },
  });
  await expect.poll(() => viewer.text("article")).toBe("Café, see the other.");
  expect(await viewer.text(".document-tab-label")).toBe(latin.shown);

  await viewer.click("article a");
  await expect.poll(() => viewer.text("article")).toBe("Bad");
  writeFileSync(raw(bad), "Bad, and changed");
  await expect.poll(() => viewer.text("article")).toBe("Bad, and changed");
  await desktop.press("alt+r");
  await viewer.frames();
  expect([await viewer.text("article"), await viewer.isShown("#notice")]).toEqual([
    "Bad, and changed",
    false,
  ]);

  expect((await shell(desktop, `ondrel "$(printf '${latin.spelled}')"`)).code).toBe(0);
  await expect.poll(() => viewer.text(".document-tab-label")).toBe(latin.shown);
  expect(await viewer.text("article")).toBe("Café, see the other.");

  // The next start shows the last of them, and the other is second in the recent list.
  viewer = await viewer.restart();
  await expect.poll(() => viewer.text(".document-tab-label")).toBe(latin.shown);
  await desktop.choose("f", "Home", "Down", "Down", "Right", "Down", "Return");
  await expect.poll(() => viewer.text("article")).toBe("Bad, and changed");
  expect(await viewer.text(".document-tab-label")).toBe("bad\uFFFD\uFFFD.md");
});

test("without a display the viewer says so and ends with 101", async () => {
  expect(await run(built("ondrel-app"), [], { env: {} })).toMatchObject({
    code: 101,
    stderr: expect.stringContaining("display"),
  });
});

describe("the launcher alone", () => {
  /** A copy of the launcher beside a script that notes its arguments in place of the viewer. */
  function launcher(desktop: Desktop) {
    mkdirSync(desktop.path("bin"));
    copyFileSync(built("ondrel"), desktop.path("bin/ondrel"));
    desktop.write({
      "a.md": "",
      started: "",
      "bin/ondrel-app": '#!/bin/sh\necho "($*)" >> "$HOME/started"',
    });
    chmodSync(desktop.path("bin/ondrel-app"), 0o755);
    return (command: string, input?: string | Buffer) =>
      shell(desktop, command, input, desktop.path("bin"));
  }

  test("chooses its mode from its arguments and its input", async ({ desktop }) => {
    const launch = launcher(desktop);
    const file = `(${desktop.path("a.md")})`;
    const cases: [command: string, stderr: string, started: string][] = [
      [
        "ondrel a.md",
        "ondrel: warning: ignoring piped stdin because a path argument was given\n",
        file,
      ],
      [
        "ondrel --stdin a.md",
        "ondrel: warning: --stdin ignored because a path argument was given\n",
        file,
      ],
      ["script -qec \"ondrel ''\" /dev/null", "", `(${desktop.home})`],
      ["script -qec ondrel /dev/null", "", "()"],
      [
        "head -c 2097151 /dev/zero | tr '\\0' a | ondrel",
        "",
        `(--stdin-file ${desktop.path(HAND_OFF)}/`,
      ],
      [
        "yes | head -c 2097152 | LOCALAPPDATA=/$HOME/x ondrel",
        "ondrel: large piped input (2.0 MB) — rendering may take a moment.\n",
        "/x/Ondrel/stdin/",
      ],
    ];
    for (const [command, stderr, started] of cases) {
      desktop.write({ started: "" });
      // Node's clock is the launcher's steady clock, on which the request says when it was made.
      const before = process.hrtime.bigint();
      expect(await launch(command)).toEqual({ code: 0, stdout: "", stderr });
      const after = process.hrtime.bigint();
      const line = await until("the viewer to start", () => desktop.read("started"));
      const time = BigInt(/^\(--request-time=(\d+) /.exec(line)?.[1] ?? -1);
      expect(time >= before && time <= after).toBe(started !== "()");
      expect(line.replace(/--request-time=\d+ /, "")).toContain(started);
    }
    const modes = [HAND_OFF, `${HAND_OFF}/${handOffFiles(desktop)[0]}`].map(
      (name) => statSync(desktop.path(name)).mode & 0o777,
    );
    expect(modes).toEqual([0o700, 0o600]);
  });

  test("reads a terminal to its end when told to", async ({ desktop }) => {
    const launch = launcher(desktop);
    for (const command of ["ondrel -", "ondrel --stdin"]) {
      desktop.write({ started: "" });
      expect((await launch(`script -qec "${command}" /dev/null`, "Typed\n")).code).toBe(0);
      const started = await until("the viewer to start", () => desktop.read("started"));
      const [, file = ""] = /--stdin-file (.*)\)/.exec(started) ?? [];
      expect(readFileSync(file, "utf8")).toBe("Typed\n");
    }
  });

  test("refuses with a message, starts nothing and leaves nothing", async ({ desktop }) => {
    const launch = launcher(desktop);
    const cases: [command: string, code: number, message: string][] = [
      ["ondrel -x", 2, "Usage:"],
      ["ondrel a.md b.md", 2, "Usage:"],
      ["ondrel --stdin=true", 2, "Usage:"],
      ["ondrel missing.md", 1, "ondrel: 'missing.md': No such file or directory\n"],
      [
        "ln -s /dev/zero zero.md; ondrel zero.md",
        1,
        "ondrel: 'zero.md': neither a file nor a folder\n",
      ],
      ["mkfifo fifo.md; ondrel fifo.md", 1, "ondrel: 'fifo.md': neither a file nor a folder\n"],
      ["mkdir gone; cd gone; rmdir ../gone; ondrel a.md", 1, "ondrel: current_dir: "],
      ["ondrel < .", 1, "ondrel: read stdin: Is a directory (os error 5)\n"],
      ["yes | head -c 52428801 | ondrel", 1, "ondrel: input exceeds 50 MB limit\n"],
      [
        "printf 'a\\0b' | ondrel",
        1,
        "ondrel: input appears to be binary (null byte in first 8 KB)\n",
      ],
      ["printf 'caf\\351' | ondrel", 1, "ondrel: input is not valid UTF-8\n"],
      [
        "printf '\\377\\376\\357\\273\\277\\0\\0' | ondrel",
        1,
        "ondrel: input appears to be binary (null byte in first 8 KB)\n",
      ],
      ["printf '\\377\\376h' | ondrel", 1, "ondrel: input is not valid UTF-16LE\n"],
      ["printf '\\376\\377\\330\\0' | ondrel", 1, "ondrel: input is not valid UTF-16BE\n"],
      ["env -u HOME ondrel", 1, "ondrel: LOCALAPPDATA not set\n"],
      ["LOCALAPPDATA=a.md ondrel", 1, "ondrel: create stdin dir: "],
      [
        "trap '' XFSZ; ulimit -f 0; echo Text | ondrel",
        1,
        "ondrel: write temp file: File too large (os error 27)\n",
      ],
      // With nowhere to say why, it still says by its exit code.
      ["ondrel missing.md 2>/dev/full", 1, ""],
      [
        "rm bin/ondrel-app; ondrel",
        1,
        `ondrel: failed to launch '${desktop.path("bin/ondrel-app")}': `,
      ],
    ];
    for (const [command, code, message] of cases) {
      expect(await launch(command), command).toEqual({
        code,
        stdout: "",
        stderr: expect.stringContaining(message),
      });
    }
    expect([desktop.read("started"), handOffFiles(desktop)]).toEqual(["", []]);
    expect(await launch("ondrel -V")).toEqual({ code: 0, stdout: "ondrel 2.5.2\n", stderr: "" });
  });

  test("passes 50 MiB on within 2.5 times that in memory, even when it grows", async ({
    desktop,
  }) => {
    const size = 50 * MEBIBYTE;
    const wide = Buffer.from(`\ufeff${"語".repeat(size / 2 - 1)}`, "utf16le");
    const { code } = await launcher(desktop)("env time -o peak -f %M ondrel", wide);
    expect(code).toBe(0);
    expect(Number(desktop.read("peak")) * 1024).toBeLessThan(2.5 * size);
    expect(statSync(desktop.path(`${HAND_OFF}/${handOffFiles(desktop)[0]}`)).size).toBe(
      3 * (size / 2 - 1),
    );
  });
});
