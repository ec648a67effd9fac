import { closest, el, region } from "../../base/dom";
import { fileName, parentFolderOf } from "../../base/file-name";
import { Latest } from "../../base/latest";
import { wrapAround } from "../../base/math";
import { listFolderMarkdownFiles, listRecentPaths } from "../../host/commands";
import { getActiveDocument } from "../../host/store";
import { navigate } from "../history";
import { onKeys } from "../input";
import { Overlay } from "../overlay";
import { type FuzzyMatch, fuzzyScore } from "./fuzzy";
import { withMarks } from "./row";

const MOST_ROWS = 50;

interface Result extends FuzzyMatch {
  path: string;
  name: string;
}

const overlay = new Overlay(region("#quickopen"));
const input = region<HTMLInputElement>("#quickopen-input");
const list = region("#quickopen-list");
const openings = new Latest();

let paths: string[] = [];
let results: Result[] = [];
let selected = 0;

/** The recent files, then those beside the active document, without that document itself. */
async function loadQuickOpenItems(): Promise<string[]> {
  const active = getActiveDocument();
  const lists = await Promise.all([
    listRecentPaths().catch(() => []),
    active ? listFolderMarkdownFiles(active.root).catch(() => []) : [],
  ]);
  return [...new Set(lists.flat())].filter((path) => path !== active?.path);
}

function resultRow({ path, name, matches }: Result, index: number): HTMLElement {
  const parent = parentFolderOf(path);
  return el(
    "li",
    { class: "quickopen-row", role: "option", "data-idx": index },
    el("span", { class: "quickopen-name" }, withMarks(name, matches)),
    parent && el("span", { class: "quickopen-path", title: path }, parent),
  );
}

function select(index: number): void {
  selected = index;
  for (const [at, row] of list.querySelectorAll(".quickopen-row").entries()) {
    row.classList.toggle("is-selected", at === index);
    row.setAttribute("aria-selected", String(at === index));
    if (at === index) row.scrollIntoView({ block: "nearest" });
  }
}

function filterQuickOpen(): void {
  const query = input.value.trim();
  results = paths
    .flatMap((path) => {
      const name = fileName(path) || path;
      const match = fuzzyScore(query, name);
      return match ? { path, name, ...match } : [];
    })
    .sort((a, b) => b.score - a.score)
    .slice(0, MOST_ROWS);
  const nothing = el("li", { class: "quickopen-empty" }, query ? "No matches" : "No recent files");
  list.replaceChildren(...(results.length > 0 ? results.map(resultRow) : [nothing]));
  select(0);
}

function moveSelection(step: number): void {
  if (results.length > 0) select(wrapAround(selected, step, results.length));
}

function closeQuickOpen(): void {
  openings.cancel();
  overlay.close();
  paths = [];
  results = [];
  list.replaceChildren();
}

async function chooseQuickOpenItem(): Promise<void> {
  const chosen = results[selected];
  if (!chosen) return;
  closeQuickOpen();
  await navigate(chosen.path);
}

export async function toggleQuickOpen(): Promise<void> {
  if (overlay.isOpen) return closeQuickOpen();
  const isCurrent = openings.begin();
  input.value = "";
  overlay.open(input);
  const loaded = await loadQuickOpenItems();
  if (!isCurrent()) return;
  paths = loaded;
  filterQuickOpen();
}

/** True when the pointer is on a row. */
function selectPointedRow({ target }: MouseEvent): boolean {
  const row = closest(target, ".quickopen-row");
  if (row && Number(row.dataset.idx) !== selected) select(Number(row.dataset.idx));
  return row !== null;
}

export function initQuickOpen(): void {
  input.addEventListener("input", filterQuickOpen);
  onKeys(input, {
    Escape: closeQuickOpen,
    ArrowDown: () => moveSelection(1),
    ArrowUp: () => moveSelection(-1),
    Enter: chooseQuickOpenItem,
  });
  list.addEventListener("mousemove", selectPointedRow);
  // The field keeps the keyboard, whatever is pressed on inside the panel.
  overlay.element.addEventListener("mousedown", (event) => {
    if (event.target !== input) event.preventDefault();
  });
  list.addEventListener("mousedown", (event) => {
    if (selectPointedRow(event)) void chooseQuickOpenItem();
  });
  overlay.onBackdrop("mousedown", closeQuickOpen);
}
