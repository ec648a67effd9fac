import { isFullscreen, setFullscreen } from "../host/shell";
import { showAboutDialog } from "./about";
import {
  copyActivePath,
  openFileDialog,
  reloadActivePane,
  revealActiveDocument,
} from "./documents";
import { exportAsPdf } from "./export/pdf";
import { printPage } from "./export/print";
import { closeDocument, goBack, goForward, navigate } from "./history";
import { toggleFocusMode } from "./reading/focus-mode";
import { toggleLineNumbers } from "./reading/line-numbers";
import { toggleOutline } from "./reading/outline";
import { applyZoomAction } from "./reading/typography";
import { toggleGitDiff } from "./review/git-diff";
import { toggleVerify } from "./review/verify/layer";
import { showShortcutOverlay } from "./shortcut-overlay";
import { toggleSplit } from "./split";
import { cycleTheme } from "./theme";
import { toggleMetadata } from "./view";
import { focusWorkspaceSearch, openFolder } from "./workspace/sidebar";

const OPEN_RECENT_PREFIX = "open-recent:";

function toggleFullscreen(): Promise<unknown> {
  return isFullscreen()
    .then((fullscreen) => setFullscreen(!fullscreen))
    .catch(() => {});
}

/** What each item of the native menu does. The larger exports are loaded when first used. */
export const menuActions = {
  open: openFileDialog,
  "open-folder": openFolder,
  reload: reloadActivePane,
  close: () => closeDocument(),
  "save-html": async () => (await import("./export/html")).saveAsHtml(),
  "save-docx": async () => (await import("./export/docx/export")).exportAsWord(),
  "export-pdf": exportAsPdf,
  "open-containing-folder": revealActiveDocument,
  "copy-path": copyActivePath,
  print: printPage,
  "toggle-theme": cycleTheme,
  "focus-mode": toggleFocusMode,
  "toggle-toc": toggleOutline,
  "toggle-git-diff": toggleGitDiff,
  "toggle-verify": toggleVerify,
  "toggle-metadata": toggleMetadata,
  "toggle-line-numbers": toggleLineNumbers,
  "toggle-split": toggleSplit,
  "workspace-search": focusWorkspaceSearch,
  "zoom-in": () => applyZoomAction("zoom-in"),
  "zoom-out": () => applyZoomAction("zoom-out"),
  "zoom-reset": () => applyZoomAction("zoom-reset"),
  "toggle-fullscreen": toggleFullscreen,
  "go-back": goBack,
  "go-forward": goForward,
  "show-shortcuts": showShortcutOverlay,
  about: showAboutDialog,
} satisfies Record<string, () => unknown>;

export async function runMenuAction(id: unknown): Promise<void> {
  if (typeof id !== "string") return;
  if (id.startsWith(OPEN_RECENT_PREFIX)) await navigate(id.slice(OPEN_RECENT_PREFIX.length));
  else if (Object.hasOwn(menuActions, id)) await menuActions[id as keyof typeof menuActions]();
}
