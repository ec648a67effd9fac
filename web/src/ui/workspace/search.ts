import { el } from "../../base/dom";
import { Latest } from "../../base/latest";
import { findCaseless } from "../../base/text";
import { Timer } from "../../base/timer";
import { searchWorkspace } from "../../host/commands";
import { getPane } from "../../host/store";
import type { SearchMatch, WorkspaceSearchResult } from "../../host/types";
import { showErrorNotice } from "../../render/notice";
import { whenRendered } from "../../render/pane";
import { navigate } from "../history";
import { paneContainer } from "../panes";
import { openFindWithQuery } from "../reading/find";
import { activatable, withMarks } from "./row";
import { searchStatus } from "./search-status";

const TYPING_PAUSE_MS = 200;

const NOTHING_FOUND: WorkspaceSearchResult = {
  matches: [],
  filesScanned: 0,
  filesSkippedTooLarge: 0,
  truncated: false,
};

async function openSearchResult({ path }: SearchMatch, query: string): Promise<void> {
  const opened = await navigate(path);
  if (!opened) return;
  await whenRendered(paneContainer("primary"));
  // Find searches the primary pane, so it opens only if that is where this document is shown.
  const pane = getPane("primary");
  if (pane?.document?.path === opened.path && !pane.error) openFindWithQuery(query);
}

function resultRow(match: SearchMatch, query: string): HTMLElement {
  const { path, relative, lineNumber, preview } = match;
  const firstHit = findCaseless(preview, query).slice(0, 1);
  const row = el(
    "div",
    {
      class: "ws-search-result",
      title: `${relative}:${lineNumber}`,
      "data-path": path,
      "data-line": lineNumber,
    },
    el(
      "div",
      { class: "ws-result-header" },
      el("span", { class: "ws-result-file" }, relative),
      el("span", { class: "ws-result-line" }, `:${lineNumber}`),
    ),
    el("div", { class: "ws-result-preview" }, withMarks(preview, firstHit, "ws-search-hit")),
  );
  return activatable(row, () => openSearchResult(match, query));
}

/** The search of one workspace. */
export class Search {
  readonly #root: string;
  readonly #redraw: () => void;
  readonly #requests = new Latest();
  readonly #typingPause = new Timer();
  #query = "";
  /** The last answer, which stays on show while a newer search runs. */
  #result: WorkspaceSearchResult | null = null;

  constructor(root: string, redraw: () => void) {
    this.#root = root;
    this.#redraw = redraw;
  }

  get isShown(): boolean {
    return this.#query !== "";
  }

  handleInput(text: string): void {
    const query = text.trim();
    this.#typingPause.cancel();
    if (query === "") this.clear();
    else if (query !== this.#query)
      this.#typingPause.start(TYPING_PAUSE_MS, () => this.#run(query));
  }

  clear(): void {
    this.#typingPause.cancel();
    this.#requests.cancel();
    this.#query = "";
    this.#result = null;
    this.#redraw();
  }

  render(): HTMLElement[] {
    const result = this.#result;
    const statusText = result ? searchStatus(result) : "Searching…";
    const status = el("div", { class: "ws-search-status" }, statusText);
    if (!result) return [status];
    const rows = result.matches.map((match) => resultRow(match, this.#query));
    return rows.length > 0
      ? [status, el("div", { class: "ws-search-list" }, rows)]
      : [status, el("div", { class: "ws-search-empty" }, "No matches.")];
  }

  async #run(query: string): Promise<void> {
    const isCurrent = this.#requests.begin();
    this.#query = query;
    this.#redraw();
    const result = await searchWorkspace(this.#root, query).catch((error) => {
      if (isCurrent()) showErrorNotice(error);
      return NOTHING_FOUND;
    });
    if (!isCurrent()) return;
    this.#result = result;
    this.#redraw();
  }
}
