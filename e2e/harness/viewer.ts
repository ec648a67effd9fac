import type { ChildProcess } from "node:child_process";
import { once } from "node:events";
import { Builder, type WebDriver } from "selenium-webdriver";
import type { Desktop } from "./desktop";
import { built, freeAddress, until } from "./system";

export interface StartOptions {
  env?: NodeJS.ProcessEnv;
  program?: string;
}

async function connect(desktop: Desktop, inspector: string) {
  const { host, port } = await freeAddress();
  const server = desktop.spawn("WebKitWebDriver", [
    `--host=${host}`,
    `--port=${port}`,
    `--target=${inspector}`,
  ]);
  const driver = await until("a WebDriver session", () =>
    new Builder()
      .disableEnvironmentOverrides()
      .usingServer(`http://${host}:${port}`)
      .withCapabilities({
        browserName: "Ondrel",
        pageLoadStrategy: "none",
        timeouts: { script: 120_000 },
      })
      .build(),
  );
  return { server, driver };
}

/** The built viewer. Keys and the pointer reach it through the X server; WebDriver reads the page. */
export class Viewer {
  private constructor(
    readonly desktop: Desktop,
    readonly process: ChildProcess,
    readonly window: string,
    private readonly inspector: string,
    public driver: WebDriver,
    private driverServer: ChildProcess,
  ) {}

  static async start(
    desktop: Desktop,
    args: string[],
    options: StartOptions = {},
  ): Promise<Viewer> {
    const { host, port } = await freeAddress();
    const inspector = `${host}:${port}`;
    const env = { ...options.env, WEBKIT_INSPECTOR_SERVER: inspector };
    const process = desktop.spawn(options.program ?? built("ondrel-app"), args, env);
    const window = await desktop.activeWindow("Ondrel");
    const { server, driver } = await connect(desktop, inspector);
    const viewer = new Viewer(desktop, process, window, inspector, driver, server);
    await viewer.waitFor("#bar > *");
    return viewer;
  }

  /** A new WebDriver session, for a page whose process was ended, which takes the old one along. */
  async reconnect(): Promise<void> {
    this.driverServer.kill("SIGKILL");
    ({ server: this.driverServer, driver: this.driver } = await connect(
      this.desktop,
      this.inspector,
    ));
    await this.waitFor("#bar > *");
  }

  /** Runs a function in the page. It can use nothing of the test but its arguments. */
  evaluate<Args extends unknown[], Value>(script: (...args: Args) => Value, ...args: Args) {
    return this.driver.executeScript<Awaited<Value>>(`return (${script})(...arguments)`, ...args);
  }

  /** Runs a function in the page on the first element that matches, once there is one. */
  async on<Args extends unknown[], Value>(
    selector: string,
    script: (element: HTMLElement, ...args: Args) => Value,
    ...args: Args
  ) {
    await this.waitFor(selector);
    const source = `const [selector, ...rest] = arguments;
      return (${script})(document.querySelector(selector), ...rest)`;
    return this.driver.executeScript<Awaited<Value>>(source, selector, ...args);
  }

  /**
   * Opens the file in the primary pane as a second start would, and waits for the render of it
   * to end. Gives the longest that the page's thread went without answering meanwhile.
   */
  show(path: string): Promise<number> {
    return this.evaluate(async (file) => {
      const pane = document.querySelector("#content") as HTMLElement;
      const name = file.slice(file.lastIndexOf("/") + 1);
      const isShown = () => document.querySelector(".document-tab-label")?.textContent === name;
      let [last, longest] = [performance.now(), 0];
      const ticks = setInterval(() => {
        [last, longest] = [performance.now(), Math.max(longest, performance.now() - last)];
      }, 25);
      window.dispatchEvent(
        new CustomEvent("cli://open-path", { detail: { kind: "file", path: file } }),
      );
      // A render that began before the tab changed can still end, but only for the old document.
      do {
        await new Promise((end) => pane.addEventListener("ondrel:rendered", end, { once: true }));
      } while (!isShown());
      clearInterval(ticks);
      return Math.max(longest, performance.now() - last);
    }, path);
  }

  async waitFor(selector: string): Promise<void> {
    await until(selector, () => this.count(selector));
  }

  count(selector: string): Promise<number> {
    return this.evaluate((query) => document.querySelectorAll(query).length, selector);
  }

  /** The texts of the matches that are displayed, or would be once their dormant block wakes. */
  texts(selector: string): Promise<string[]> {
    return this.evaluate(
      (query) =>
        [...document.querySelectorAll(query)]
          .filter((element) => {
            const dormant = element.closest(".od-dormant");
            dormant?.classList.remove("od-dormant");
            const isShown = element.checkVisibility({ visibilityProperty: true });
            dormant?.classList.add("od-dormant");
            return isShown;
          })
          .map((element) => element.textContent?.trim() ?? ""),
      selector,
    );
  }

  /** Scrolls to the match as the page does to an element of its own: its block wakes first. */
  scrollIntoView(selector: string, options: ScrollIntoViewOptions = {}, index = 0): Promise<void> {
    return this.evaluate(
      ([query, how, at]) => {
        const element = document.querySelectorAll(query)[at];
        element?.closest(".od-dormant")?.classList.remove("od-dormant");
        element?.getBoundingClientRect();
        element?.scrollIntoView(how);
      },
      [selector, options, index] as const,
    );
  }

  async text(selector: string): Promise<string | undefined> {
    return (await this.texts(selector))[0];
  }

  async isShown(selector: string): Promise<boolean> {
    return (await this.texts(selector)).length > 0;
  }

  style(selector: string, property: string): Promise<string> {
    return this.on(
      selector,
      (element, name) => getComputedStyle(element).getPropertyValue(name),
      property,
    );
  }

  box(selector: string): Promise<DOMRect> {
    return this.on(selector, (element) => element.getBoundingClientRect().toJSON());
  }

  scrollTop(pane = "#content"): Promise<number> {
    return this.on(pane, (element) => element.scrollTop);
  }

  async scrollTo(offset: number, pane = "#content"): Promise<void> {
    await this.frames();
    await this.on(pane, (element, top) => element.scrollTo({ top }), offset);
    await this.frames();
  }

  /** Lets the page finish what it does on the next frames. */
  async frames(): Promise<void> {
    await this.evaluate(async () => {
      for (let frame = 0; frame < 4; frame++) await new Promise(requestAnimationFrame);
    });
  }

  /**
   * What the page did with each of its renderings: sent it to be kept, found it kept already, or
   * kept it not.
   */
  keptRenderings(): Promise<string[]> {
    return this.evaluate(() =>
      performance
        .getEntriesByType("mark")
        .map(({ name }) => name)
        .filter((name) => name.startsWith("rendering-")),
    );
  }

  setting(name: string): Promise<string | null> {
    return this.evaluate((key) => localStorage.getItem(`ondrel.${key}`), name);
  }

  /** The texts that a named highlight covers. */
  /**
   * The text that each of the named highlight's ranges marks. Ranges over whole texts that follow
   * each other with nothing between count as one, as an element's contents are marked.
   */
  highlighted(name: string): Promise<string[]> {
    return this.evaluate((key) => {
      const texts: string[] = [];
      let previous: AbstractRange | undefined;
      const isWhole = ({ startContainer, startOffset, endOffset }: AbstractRange) =>
        startContainer instanceof Text && startOffset === 0 && endOffset === startContainer.length;
      for (const covered of CSS.highlights.get(key) ?? []) {
        const range = new Range();
        range.setStart(covered.startContainer, covered.startOffset);
        range.setEnd(covered.endContainer, covered.endOffset);
        const between = new Range();
        if (previous) between.setStart(previous.endContainer, previous.endOffset);
        between.setEnd(covered.startContainer, covered.startOffset);
        const joins = previous && isWhole(previous) && isWhole(covered) && !between.toString();
        if (joins) texts.push(`${texts.pop()}${range}`);
        else texts.push(range.toString());
        previous = covered;
      }
      return texts.map((text) => text.trim());
    }, name);
  }

  /** Sends the host any text, as the page's bridge would, and returns the parsed reply. */
  post(message: string): Promise<{ value?: unknown; error?: string }> {
    return this.evaluate(
      async (text) => JSON.parse((await webkit?.messageHandlers.ondrel.postMessage(text)) ?? ""),
      message,
    );
  }

  call(command: string, args: unknown = {}) {
    return this.post(JSON.stringify({ command, arguments: args }));
  }

  /** Where a point of the page is on the screen. */
  async screenPoint(x: number, y: number): Promise<[number, number]> {
    const frame = await this.desktop.geometry(this.window);
    const menuBar = frame.height - (await this.evaluate(() => window.innerHeight));
    return [Math.round(frame.x + x), Math.round(frame.y + menuBar + y)];
  }

  /** Scrolls the element into view if need be, and rests the pointer on it. */
  async hover(selector: string): Promise<[number, number]> {
    await this.waitFor(selector);
    await this.frames();
    const { x, y } = await until(`${selector} to be in reach`, () =>
      this.on(selector, (element) => {
        // As the page does, it wakes the block that holds the element first.
        element.closest(".od-dormant")?.classList.remove("od-dormant");
        element.getBoundingClientRect();
        element.scrollIntoView({ block: "nearest" });
        const [box] = element.getClientRects();
        const isMoving = document
          .getAnimations()
          .some(({ effect }) => (effect as KeyframeEffect).target?.matches("aside, [role=dialog]"));
        return box && !isMoving && { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      }),
    );
    const point = await this.screenPoint(x, y);
    await this.desktop.mouse("mousemove", ...point);
    return point;
  }

  async click(selector: string, repeat = 1): Promise<void> {
    await this.hover(selector);
    await this.frames();
    await this.desktop.mouse("click", "--repeat", repeat, "--delay", 20, 1);
    await this.frames();
  }

  async drag(selector: string, dx: number, dy: number): Promise<void> {
    const [x, y] = await this.hover(selector);
    await this.desktop.mouse("mousedown", 1, "mousemove", x + dx, y + dy);
    await this.frames();
    await this.desktop.mouse("mouseup", 1);
  }

  /** Waits for the viewer to end after `how`, which by default closes its window. */
  async quit(how = () => this.desktop.output("wmctrl", "-ic", this.window) as Promise<unknown>) {
    const ended = once(this.process, "exit");
    await how();
    const [code] = await ended;
    this.driverServer.kill("SIGKILL");
    // The web view's helpers write local storage as they end.
    await until("the web view to end", () => this.desktop.processes(/WebKit/).length === 0);
    return code as number | null;
  }

  async restart(...args: string[]): Promise<Viewer> {
    await this.quit();
    return Viewer.start(this.desktop, args);
  }
}
