import { el, region } from "../../base/dom";
import { listDirectoryEntries } from "../../host/commands";
import type { DirectoryEntry } from "../../host/types";
import { showErrorNotice } from "../../render/notice";
import { navigate } from "../history";
import { activatable } from "./row";

const INDENT = 14;
const ROW_PADDING = 10;
const NOTE_PADDING = 24;

const sidebar = region("#workspace-sidebar");

let currentDocPath: string | null = null;

export function markCurrentWorkspaceFile(path: string | null): void {
  currentDocPath = path;
  for (const row of sidebar.querySelectorAll<HTMLElement>(".ws-file")) {
    row.classList.toggle("ws-current", row.dataset.path === path);
  }
}

/** Folders first, then the newest files first. */
function compareEntries(a: DirectoryEntry, b: DirectoryEntry): number {
  if (a.isDirectory !== b.isDirectory) return a.isDirectory ? -1 : 1;
  const age = !a.isDirectory && a.modified && b.modified ? b.modified - a.modified : 0;
  return age || a.name.localeCompare(b.name);
}

function indented(element: HTMLElement, depth: number, padding: number): HTMLElement {
  element.style.paddingLeft = `${depth * INDENT + padding}px`;
  return element;
}

function note(className: string, text: string, depth: number): HTMLElement {
  return indented(el("div", { class: className }, text), depth, NOTE_PADDING);
}

function row({ name, path }: DirectoryEntry, role: string, icon: string, glyph: string) {
  return el(
    "div",
    { class: "ws-row", role, title: path, "data-path": path },
    el("span", { class: icon, "aria-hidden": "true" }, glyph),
    el("span", { class: "ws-name" }, name),
  );
}

/** The folders and files below a root. Each level is listed once, when it is first expanded. */
export class Tree {
  readonly #root: string;
  readonly #redraw: () => void;
  readonly #childrenByPath = new Map<string, DirectoryEntry[] | "loading">();
  readonly #expandedPaths = new Set<string>();

  constructor(root: string, redraw: () => void) {
    this.#root = root;
    this.#redraw = redraw;
  }

  async loadChildren(folder: string): Promise<void> {
    if (this.#childrenByPath.has(folder)) return;
    this.#childrenByPath.set(folder, "loading");
    this.#redraw();
    const entries = await listDirectoryEntries(folder).catch((error) => {
      showErrorNotice(error);
      return [];
    });
    this.#childrenByPath.set(folder, entries.sort(compareEntries));
    this.#redraw();
  }

  render(): HTMLElement {
    return el("div", { class: "ws-tree", role: "tree" }, this.#level(this.#root, 0));
  }

  #toggleFolder(folder: string): void {
    if (!this.#expandedPaths.delete(folder)) this.#expandedPaths.add(folder);
    if (this.#childrenByPath.has(folder)) this.#redraw();
    else void this.loadChildren(folder);
  }

  #level(folder: string, depth: number): HTMLElement[] {
    const entries = this.#childrenByPath.get(folder);
    if (!entries) return [];
    if (entries === "loading") return [note("ws-loading", "Loading…", depth)];
    if (entries.length === 0) return [note("ws-empty", "(no markdown files)", depth)];
    return entries.flatMap((entry) => {
      const element = entry.isDirectory ? this.#folderRow(entry) : this.#fileRow(entry);
      const below = this.#expandedPaths.has(entry.path) ? this.#level(entry.path, depth + 1) : [];
      return [indented(element, depth, ROW_PADDING), ...below];
    });
  }

  #folderRow(entry: DirectoryEntry): HTMLElement {
    const isExpanded = this.#expandedPaths.has(entry.path);
    const element = row(entry, "treeitem", "ws-chevron", isExpanded ? "▾" : "▸");
    element.classList.add("ws-dir");
    element.classList.toggle("ws-dir-expanded", isExpanded);
    element.setAttribute("aria-expanded", String(isExpanded));
    return activatable(element, () => this.#toggleFolder(entry.path));
  }

  #fileRow(entry: DirectoryEntry): HTMLElement {
    const element = row(entry, "link", "ws-file-icon", "·");
    element.classList.add("ws-file");
    element.classList.toggle("ws-current", entry.path === currentDocPath);
    return activatable(element, () => navigate(entry.path));
  }
}
