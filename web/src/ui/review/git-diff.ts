import { el, region } from "../../base/dom";
import { fileName } from "../../base/file-name";
import { Latest } from "../../base/latest";
import { gitDiffCurrent } from "../../host/commands";
import { getActiveDocument, subscribe } from "../../host/store";
import type { GitDiffResult } from "../../host/types";
import { friendlyErrorMessage } from "../../render/errors";
import { showNotice } from "../../render/notice";
import { onKeysWhile } from "../input";
import { Overlay } from "../overlay";
import { onRendered } from "../panes";
import { classifyDiffLine } from "./diff-lines";

const NOTICES = {
  no_changes: "No Git changes for this file.",
  not_git_repo: "File is not in a Git repository.",
  git_missing: "Git is not available.",
  error: "Git diff failed.",
};

const overlay = new Overlay(region("#git-diff"));
const pathLabel = region("#git-diff-path");
const body = region("#git-diff-body");
const requests = new Latest();

function renderDiff(path: string, diff: string): void {
  const lines = diff
    .replace(/\n$/, "")
    .split("\n")
    .map((line) => el("div", { class: `diff-line ${classifyDiffLine(line)}` }, line || " "));
  pathLabel.textContent = fileName(path);
  body.replaceChildren(el("pre", { class: "diff-body" }, lines));
  overlay.open(body);
  body.scrollTop = 0;
}

function close(): void {
  requests.cancel();
  overlay.close();
  body.replaceChildren();
  pathLabel.textContent = "";
}

/** Shows the active document's diff, or tells `onNoDiff` why there is none. */
async function loadGitDiff(onNoDiff: (reason: string) => void): Promise<void> {
  const isCurrent = requests.begin();
  const path = getActiveDocument()?.path;
  if (!path) return onNoDiff("Open a file first.");
  const result = await gitDiffCurrent(path).catch(
    (error): GitDiffResult => ({ status: "error", message: friendlyErrorMessage(error) }),
  );
  if (!isCurrent() || getActiveDocument()?.path !== path) return;
  if (result.status === "ok") return renderDiff(path, result.diff);
  const message = "message" in result && result.message;
  onNoDiff(message || (NOTICES[result.status] ?? "Unexpected Git diff response."));
}

export async function toggleGitDiff(): Promise<void> {
  if (overlay.isOpen) close();
  else await loadGitDiff(showNotice);
}

function refresh(): void {
  if (overlay.isOpen) void loadGitDiff(close);
}

export function initGitDiff(): void {
  region("#git-diff-close").addEventListener("click", close);
  onKeysWhile(() => overlay.isOpen, { Escape: close });
  onRendered("primary", refresh);
  // A change of the active pane alone renders nothing, yet it changes the active document.
  subscribe((state, previous) => state.panes === previous.panes && refresh());
}
