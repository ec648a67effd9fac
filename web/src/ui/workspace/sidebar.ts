import { closest, el, glyphButton, region } from "../../base/dom";
import { fileName } from "../../base/file-name";
import { readSetting, writeSetting } from "../../base/settings";
import { openFolderDialog, pathIsDirectory } from "../../host/commands";
import { showErrorNotice, showNotice } from "../../render/notice";
import { onKeys } from "../input";
import { Search } from "./search";
import { Tree } from "./tree";

const SETTING = "workspace-root";

const sidebar = region("#workspace-sidebar");

let workspace: { tree: Tree; search: Search; input: HTMLInputElement; body: HTMLElement } | null =
  null;

function renderWorkspaceBody(): void {
  if (!workspace) return;
  const { tree, search, body } = workspace;
  const focusedPath = closest(document.activeElement, ".ws-row")?.dataset.path;
  body.replaceChildren(...(search.isShown ? search.render() : [tree.render()]));
  // The rows are new, and someone walking the tree by keyboard must keep their place.
  if (focusedPath) {
    body.querySelector<HTMLElement>(`[data-path="${CSS.escape(focusedPath)}"]`)?.focus();
  }
}

function header(root: string): HTMLElement {
  const title = fileName(root.replace(/\/+$/, "")) || root;
  return el(
    "div",
    { class: "ws-header" },
    el("div", { class: "ws-title", title: root }, title),
    glyphButton("ws-close", "✕", "Close workspace", closeWorkspace),
  );
}

function searchField(search: Search): HTMLInputElement {
  const input = el("input", {
    id: "ws-search-input",
    class: "ws-search-input",
    type: "text",
    placeholder: "Search workspace…",
    "aria-label": "Search workspace",
    spellcheck: "false",
    autocomplete: "off",
  });
  input.addEventListener("input", () => search.handleInput(input.value));
  onKeys(input, {
    Escape() {
      input.value = "";
      search.clear();
    },
  });
  return input;
}

function showSidebar(root: string | null, ...parts: HTMLElement[]): void {
  writeSetting(SETTING, root);
  sidebar.replaceChildren(...parts);
  sidebar.hidden = root === null;
  document.body.classList.toggle("workspace-open", root !== null);
}

export async function openWorkspace(root: string): Promise<void> {
  if (!root) return;
  workspace?.search.clear();
  const tree = new Tree(root, renderWorkspaceBody);
  const search = new Search(root, renderWorkspaceBody);
  const input = searchField(search);
  const body = el("div", { id: "ws-body", class: "ws-body" });
  workspace = { tree, search, input, body };
  showSidebar(root, header(root), el("div", { class: "ws-search" }, input), body);
  await tree.loadChildren(root);
}

function closeWorkspace(): void {
  workspace?.search.clear();
  workspace = null;
  showSidebar(null);
}

export async function openFolder(): Promise<void> {
  const root = await openFolderDialog().catch(showErrorNotice);
  if (root) await openWorkspace(root);
}

export async function restoreWorkspace(): Promise<void> {
  const root = readSetting(SETTING);
  if (!root) return;
  const exists = await pathIsDirectory(root).catch(() => null);
  // A folder from the command line may have been quicker.
  if (workspace || exists === null) return;
  if (exists) await openWorkspace(root);
  else writeSetting(SETTING, null);
}

export function focusWorkspaceSearch(): void {
  if (!workspace) showNotice("Open a folder first.");
  workspace?.input.focus();
  workspace?.input.select();
}
