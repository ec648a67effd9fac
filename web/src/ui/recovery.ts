// When the page's process dies, the host loads the page again and says why in its query. What
// the panes showed is kept in the session's storage, which outlives that process, so that the
// page can come back where the reader was.

import { fileName } from "../base/file-name";
import { Timer } from "../base/timer";
import {
  getPaneDocument,
  getState,
  type HistoryEntry,
  openSecondaryPane,
  PANE_NAMES,
  type PaneName,
  setActivePane,
  subscribe,
} from "../host/store";
import { isStdinDocument } from "../host/types";
import { showNotice } from "../render/notice";
import { navigate, placeOf } from "./history";
import { paneContainer } from "./panes";

const PLACE_KEY = "ondrel.place";
/** Often enough to lose little of a scroll, seldom enough to cost nothing. */
const KEEP_DELAY_MS = 200;

interface Place {
  panes: Partial<Record<PaneName, HistoryEntry>>;
  active: PaneName;
  /** Whether a pane showed piped text, which is gone once shown. */
  piped?: boolean;
}

/** Why the page was loaded again: it stopped, ran out of memory, or stopped again soon after. */
export type Recovery = "stopped" | "memory" | "again";

export function recoveryOf(query: string): Recovery | null {
  const reasons: Record<string, Recovery> = {
    "?recover": "stopped",
    "?recover=memory": "memory",
    "?empty": "again",
  };
  return reasons[query] ?? null;
}

function keptPlace(): Place | null {
  try {
    const place: unknown = JSON.parse(sessionStorage.getItem(PLACE_KEY) ?? "null");
    if (typeof place !== "object" || place === null) return null;
    const { panes, active, piped } = place as Partial<Place>;
    return {
      panes: typeof panes === "object" && panes ? panes : {},
      active: active ?? "primary",
      piped: piped === true,
    };
  } catch {
    return null;
  }
}

function keepPlace(): void {
  const place: Place = { panes: {}, active: getState().activePane, piped: false };
  for (const name of PANE_NAMES) {
    const entry = placeOf(name);
    if (entry) place.panes[name] = entry;
    if (isStdinDocument(getPaneDocument(name))) place.piped = true;
  }
  try {
    sessionStorage.setItem(PLACE_KEY, JSON.stringify(place));
  } catch {
    // Then a crash loses the place, and nothing else.
  }
}

/** Notes what the panes show whenever that or their scroll position changes. */
export function initPlaceKeeping(): void {
  const keeping = new Timer();
  let isWaiting = false;
  const keepSoon = () => {
    if (isWaiting) return;
    isWaiting = true;
    keeping.start(KEEP_DELAY_MS, () => {
      isWaiting = false;
      keepPlace();
    });
  };
  subscribe(keepSoon);
  for (const name of PANE_NAMES) paneContainer(name).addEventListener("scroll", keepSoon);
}

function noticeFor(recovery: Recovery, place: Place | null): string {
  if (recovery === "again") {
    const path = place?.panes[place.active]?.path;
    const shown = path ? ` while showing ${fileName(path)}` : "";
    return `The page stopped again${shown}, so it was not opened again.`;
  }
  const cause = recovery === "memory" ? "ran out of memory" : "stopped unexpectedly";
  if (place?.piped) {
    return `The page ${cause} and was loaded again, but piped text can't be shown again: pipe it to ondrel once more.`;
  }
  return `The page ${cause} and was loaded again where you were.`;
}

/**
 * Opens what the panes showed before the page's process died, and says what happened. False when
 * nothing was kept, as after a crash before the first document.
 */
export async function recover(recovery: Recovery): Promise<boolean> {
  const place = keptPlace();
  showNotice(noticeFor(recovery, place), 8000);
  if (recovery === "again") return true;
  if (!place) return false;
  // One after the other: a newer navigation makes an older one stale, whichever its pane.
  for (const name of PANE_NAMES) {
    const entry = place.panes[name];
    if (!entry) continue;
    if (name === "secondary") openSecondaryPane();
    await navigate(entry.path, { scrollY: entry.scrollY }, name);
  }
  if (getState().panes[place.active]) setActivePane(place.active);
  return true;
}
