import { type ChildProcess, spawn } from "node:child_process";
import {
  mkdirSync,
  mkdtempSync,
  readFileSync,
  realpathSync,
  rmSync,
  truncateSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { handedOver, installHandler } from "./handler";
import {
  firstLine,
  kill,
  livingProcesses,
  output,
  processesWith,
  repository,
  run,
  until,
} from "./system";

export const SCREEN = { width: 1280, height: 900 };

/** A private screen, window manager, session bus, home folder and handler of addresses. */
export class Desktop {
  /** The sessions of the processes that the desktop started, each its own session's leader. */
  private readonly sessions = new Set<number>();
  readonly home = realpathSync(mkdtempSync(join(tmpdir(), "ondrel-")));
  readonly env: NodeJS.ProcessEnv = {
    HOME: this.home,
    TMPDIR: this.path("tmp"),
    PATH: process.env.PATH,
    LANG: "C.UTF-8",
    NO_AT_BRIDGE: "1",
    GSETTINGS_BACKEND: "memory",
    GIT_CONFIG_NOSYSTEM: "1",
  };

  static async start(xvfbOptions: (desktop: Desktop) => string[] = () => []): Promise<Desktop> {
    const desktop = new Desktop();
    const { env } = desktop;
    mkdirSync(desktop.path("tmp"));
    Object.assign(env, installHandler(desktop));
    const screen = ["-screen", "0", `${SCREEN.width}x${SCREEN.height}x24`, ...xvfbOptions(desktop)];
    const server = desktop.spawn("Xvfb", [
      "-displayfd",
      "1",
      "-noreset",
      "-nolisten",
      "tcp",
      ...screen,
    ]);
    env.DISPLAY = `:${await firstLine(server)}`;
    const busConfig = `--config-file=${repository}e2e/harness/session.conf`;
    const bus = desktop.spawn("dbus-daemon", [busConfig, "--print-address"]);
    env.DBUS_SESSION_BUS_ADDRESS = await firstLine(bus);
    await firstLine(desktop.spawn("openbox", ["--startup", "echo ready"]));
    return desktop;
  }

  async stop(): Promise<void> {
    await until("the desktop's processes to end", () => {
      const left = this.processes();
      // The servers clear their sockets away only if they are asked to end.
      for (const { pid, command } of left)
        kill(pid, /^(Xvfb|dbus)/.test(command) ? "SIGTERM" : "SIGKILL");
      return left.length === 0;
    });
    rmSync(this.home, { recursive: true, force: true, maxRetries: 5 });
  }

  processes(pattern = /./) {
    const all = livingProcesses();
    // Linux gives no process the number of a session that still has members, so a session that
    // has none is forgotten before its number can name another.
    for (const session of this.sessions)
      if (!all.some((process) => process.session === session)) this.sessions.delete(session);
    return processesWith(this.home, this.sessions, all).filter(({ command }) =>
      pattern.test(command),
    );
  }

  spawn(program: string, args: string[], env: NodeJS.ProcessEnv = {}): ChildProcess {
    const child = spawn(program, args, {
      cwd: this.home,
      env: { ...this.env, ...env },
      stdio: ["ignore", "pipe", "ignore"],
      detached: true,
    });
    if (child.pid) this.sessions.add(child.pid);
    return child;
  }

  /** The addresses and folders that the desktop's handler was given, in order. */
  handedOver(): string[] {
    return handedOver(this);
  }

  output(program: string, ...args: (string | number)[]): Promise<string> {
    return output(program, args.map(String), { env: this.env, cwd: this.home });
  }

  /** Names are relative to the home folder. */
  path(name: string): string {
    return join(this.home, name);
  }

  write(files: Record<string, string | Buffer>): void {
    for (const [name, content] of Object.entries(files)) {
      mkdirSync(dirname(this.path(name)), { recursive: true });
      writeFileSync(this.path(name), content);
    }
  }

  /** A file that claims its size without taking the disk: it reads as zeros. Returns its path. */
  writeSparse(name: string, bytes: number): string {
    this.write({ [name]: "" });
    truncateSync(this.path(name), bytes);
    return this.path(name);
  }

  read(name: string): string {
    return readFileSync(this.path(name), "utf8");
  }

  async press(...keys: string[]): Promise<void> {
    await this.output("xdotool", "key", ...keys);
  }

  /** Opens a menu by its mnemonic and presses keys in it. */
  async choose(menu: string, ...keys: string[]): Promise<void> {
    await this.press(`alt+${menu}`);
    await until("the menu to open", async () => {
      const visible = await this.output("xdotool", "search", "--onlyvisible", "--class", "ondrel");
      return visible.trim().split("\n").length > 1;
    });
    await this.press(...keys);
  }

  async type(text: string): Promise<void> {
    await this.output("xdotool", "type", "--", text);
  }

  async mouse(...commands: (string | number)[]): Promise<void> {
    await this.output("xdotool", ...commands);
  }

  clipboard(): Promise<string> {
    return this.output("xclip", "-out", "-selection", "clipboard");
  }

  /** The ids of the managed windows with that title. */
  async windows(title: string): Promise<string[]> {
    const { stdout } = await run("wmctrl", ["-l"], { env: this.env });
    return [...stdout.matchAll(/^(\S+) +\S+ +\S+ (.*)$/gm)].flatMap(([, id = "", name]) =>
      name === title ? id : [],
    );
  }

  async focusedWindowName(): Promise<string> {
    return (await this.output("xdotool", "getwindowfocus", "getwindowname")).trim();
  }

  /** Waits until the window with that title has the keyboard. */
  async activeWindow(title: string): Promise<string> {
    await until(`the window "${title}"`, async () => (await this.focusedWindowName()) === title);
    return (await this.output("xdotool", "getwindowfocus")).trim();
  }

  async geometry(window: string) {
    const info = await this.output("xwininfo", "-id", window);
    const field = (name: string) => Number(new RegExp(`${name}: +(-?\\d+)`).exec(info)?.[1]);
    return {
      x: field("Absolute upper-left X"),
      y: field("Absolute upper-left Y"),
      width: field("Width"),
      height: field("Height"),
    };
  }

  /** Puts text on the clipboard, which holds it until something else is copied. */
  async copy(text: string): Promise<void> {
    const owner = spawn("xclip", ["-quiet", "-selection", "clipboard"], {
      env: this.env,
      stdio: ["pipe", "ignore", "ignore"],
    });
    owner.stdin.end(text);
    await until("the clipboard", async () => (await this.clipboard()) === text);
  }

  /** Gives a file dialog a path. It agrees to overwrite, and returns when it last confirmed. */
  async answerDialog(title: string, name: string): Promise<number> {
    await this.activeWindow(title);
    // Typed text would race with the dialog's completion, so the path is pasted.
    await this.copy(this.path(name));
    await this.press("ctrl+l", "ctrl+a", "ctrl+v");
    let confirmedAt = 0;
    await until(
      `the dialog "${title}" to close`,
      async () => {
        if ((await this.windows(title)).length === 0) return true;
        // The dialog ignores Return until it has looked the path up, and then may ask whether to
        // replace the file. A Return pressed once it has gone would press the viewer's focused button.
        if ((await this.focusedWindowName()) === "Ondrel") return false;
        confirmedAt = performance.now();
        await this.press("Return");
        return false;
      },
      250,
    );
    await this.activeWindow("Ondrel");
    return confirmedAt;
  }

  async screenshot(file: string, window = "root"): Promise<void> {
    await this.output("import", "-silent", "-window", window, file);
  }
}
