import { onDocumentChanged, onMenuAction } from "../host/events";
import { getActiveDocument, getState, PANE_NAMES, subscribe } from "../host/store";
import { wakeCopiedBlocks } from "../render/dormancy";
import { NAVIGATE_EVENT } from "../render/link-clicks";
import { initAboutDialog } from "./about";
import { runMenuAction } from "./actions";
import { navigateInternalLink, reloadChangedDocument } from "./documents";
import { initDragAndDrop } from "./drop";
import { initFonts } from "./fonts";
import { initHighlights } from "./highlights";
import { savePaneScroll } from "./history";
import { handleShortcutKey } from "./keys";
import { initOpenRequests } from "./open-requests";
import { initPaneFocus, paneContainer } from "./panes";
import { initCalloutFolding } from "./reading/callout-folding";
import { initCopyButtons } from "./reading/copy-buttons";
import { initDiagramFullscreen } from "./reading/diagram/fullscreen";
import { initInlineDiagrams } from "./reading/diagram/inline";
import { initFind } from "./reading/find";
import { initFocusMode } from "./reading/focus-mode";
import { initHeadingLinkCopy } from "./reading/headings";
import { initReadingHud } from "./reading/hud";
import { initLightbox } from "./reading/lightbox";
import { initLineNumbers } from "./reading/line-numbers";
import { initOutline } from "./reading/outline";
import { initOutlineSpy } from "./reading/outline-spy";
import { initHoverPreview } from "./reading/preview/hover";
import { initSectionFolding } from "./reading/section-folding";
import { initTableCopy } from "./reading/table-copy";
import { initTypography } from "./reading/typography";
import { initPlaceKeeping } from "./recovery";
import { initGitDiff } from "./review/git-diff";
import { initVerify } from "./review/verify/layer";
import { initShortcutOverlay } from "./shortcut-overlay";
import { initSplitView } from "./split";
import { initTheme } from "./theme";
import { initView } from "./view";
import { initWatching } from "./watching";
import { initQuickOpen } from "./workspace/quick-open";
import { restoreWorkspace } from "./workspace/sidebar";
import { markCurrentWorkspaceFile } from "./workspace/tree";

function connectEvents(): void {
  subscribe(() => markCurrentWorkspaceFile(getActiveDocument()?.path ?? null));
  void onDocumentChanged(reloadChangedDocument);
  for (const name of PANE_NAMES) {
    paneContainer(name).addEventListener(NAVIGATE_EVENT, ({ detail }) =>
      navigateInternalLink(detail.href, name),
    );
  }
  void onMenuAction(runMenuAction);
  window.addEventListener("keydown", handleShortcutKey);
  window.addEventListener("beforeunload", () => void savePaneScroll(getState().activePane));
}

/**
 * The order is also the order in which modules hear of a render or a key. Opening the first
 * document comes last, so that every one of them sees it.
 */
const START_UP: (() => unknown)[] = [
  initFonts,
  initTheme,
  initView,
  initPaneFocus,
  initAboutDialog,
  initDragAndDrop,
  initHighlights,
  initFind,
  initLightbox,
  initShortcutOverlay,
  initCopyButtons,
  initTableCopy,
  wakeCopiedBlocks,
  initOutlineSpy,
  initHeadingLinkCopy,
  initReadingHud,
  initOutline,
  initFocusMode,
  initTypography,
  initHoverPreview,
  initQuickOpen,
  initGitDiff,
  initVerify,
  initLineNumbers,
  initSplitView,
  initDiagramFullscreen,
  initInlineDiagrams,
  initCalloutFolding,
  initSectionFolding,
  restoreWorkspace,
  connectEvents,
  initWatching,
  initPlaceKeeping,
  initOpenRequests,
];

export function startApp(): void {
  for (const step of START_UP) step();
}
