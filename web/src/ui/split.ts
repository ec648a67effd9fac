import { region } from "../base/dom";
import { clamp } from "../base/math";
import { readSetting, writeSetting } from "../base/settings";
import {
  type AppState,
  closeSecondaryPane,
  getPane,
  getState,
  openSecondaryPane,
  PANE_NAMES,
  setActivePane,
  subscribe,
} from "../host/store";
import { showNotice } from "../render/notice";
import { onDrag } from "./input";
import { paneContainer } from "./panes";

const RATIO_SETTING = "split-ratio";

const row = region("#panes-root");
const splitter = region("#splitter");
const waitingNotice = region("#split-notice");

/** The primary pane's share of the row. */
let ratio = 0.5;

function applyRatio(wanted: number): void {
  ratio = Number.isFinite(wanted) ? clamp(wanted, 0.25, 0.75) : 0.5;
  document.documentElement.style.setProperty("--split-ratio", String(ratio));
}

function synchronise({ panes: { secondary }, activePane }: AppState): void {
  const isSplit = Boolean(secondary?.document);
  document.body.classList.toggle("split-on", isSplit);
  splitter.hidden = !isSplit;
  paneContainer("secondary").hidden = !isSplit;
  waitingNotice.hidden = !secondary || isSplit;
  for (const name of PANE_NAMES) paneContainer(name).dataset.active = String(name === activePane);
}

/** The secondary pane stays hidden until it has a document, and so would its error. */
function reportHiddenError({ panes: { secondary } }: AppState, previous: AppState): void {
  if (!secondary?.error || secondary.document) return;
  if (secondary.error !== previous.panes.secondary?.error) showNotice(secondary.error.message);
}

export function toggleSplit(): void {
  if (getPane("secondary")) closeSecondaryPane();
  else openSecondaryPane();
}

export function initSplitView(): void {
  applyRatio(Number.parseFloat(readSetting(RATIO_SETTING) ?? ""));
  synchronise(getState());
  for (const name of PANE_NAMES) {
    paneContainer(name).addEventListener("mousedown", () => setActivePane(name), { capture: true });
  }
  onDrag(splitter, {
    start: () => document.body.classList.add("split-dragging"),
    move({ clientX }) {
      const { left, width } = row.getBoundingClientRect();
      applyRatio((clientX - left) / width);
    },
    end() {
      document.body.classList.remove("split-dragging");
      writeSetting(RATIO_SETTING, String(ratio));
    },
  });
  subscribe(synchronise);
  subscribe(reportHiddenError);
}
