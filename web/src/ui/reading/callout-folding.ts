import { onUserToggle } from "../../base/dom";
import { isRecord, readRecord, writeRecordMember } from "../../base/settings";
import { getPaneDocument } from "../../host/store";
import { onRendered, paneContainer } from "../panes";

const SETTING = "callout-fold";

function storedFolds(path: string): Record<string, unknown> {
  const folds = readRecord(SETTING)[path];
  return isRecord(folds) ? folds : {};
}

function restoreCallouts(): void {
  const path = getPaneDocument("primary")?.path;
  if (!path) return;
  const folds = storedFolds(path);
  const callouts = paneContainer("primary").querySelectorAll<HTMLDetailsElement>(
    "details.markdown-alert[data-fold-id]",
  );
  for (const callout of callouts) {
    const id = callout.dataset.foldId ?? "";
    if (folds[id] === "open" || folds[id] === "closed") callout.open = folds[id] === "open";
    onUserToggle(callout, (open) =>
      writeRecordMember(SETTING, path, { ...storedFolds(path), [id]: open ? "open" : "closed" }),
    );
  }
}

export function initCalloutFolding(): void {
  onRendered("primary", restoreCallouts);
}
