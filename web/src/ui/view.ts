import { getState, PANE_NAMES, subscribe } from "../host/store";
import { isMetadataShown, setMetadataShown } from "../render/front-matter/card";
import { renderPane } from "../render/pane";
import { renderTabBar } from "./chrome";
import { paneContainer } from "./panes";

async function renderAllPanes(): Promise<void> {
  const state = getState();
  renderTabBar(state);
  await Promise.all(PANE_NAMES.map((name) => renderPane(state.panes[name], paneContainer(name))));
}

export function toggleMetadata(): Promise<void> {
  setMetadataShown(!isMetadataShown());
  return renderAllPanes();
}

/** Keeps the tab bar and both panes in step with the store. */
export function initView(): void {
  void renderAllPanes();
  // A press makes its pane active; rebuilding the pane for that would swallow the click.
  subscribe((state, previous) => state.panes !== previous.panes && renderAllPanes());
}
