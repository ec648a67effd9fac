import { expect, test, vi } from "vitest";
import * as store from "../src/host/store";

const opened = {
  id: "1",
  path: "/a.md",
  root: "/",
  content: "",
  lastModified: 0,
  savedScroll: null,
};

test("an error hides a document without dropping it, and only a document clears it", () => {
  store.setPaneDocument("primary", opened);
  store.setPaneError("primary", { message: "Gone" });
  expect(store.getActiveDocument()).toBe(opened);
  store.setPaneDocument("primary", null);
  expect(store.getActivePane().error).toEqual({ message: "Gone" });
  store.setPaneDocument("primary", opened);
  expect(store.getActivePane().error).toBeNull();
});

test("subscribers hear of real changes only, and the active pane always exists", () => {
  const listener = vi.fn();
  const unsubscribe = store.subscribe(listener);
  store.setActivePane("secondary");
  store.setPaneDocument("secondary", opened);
  store.openSecondaryPane();
  store.openSecondaryPane();
  store.setActivePane("secondary");
  store.closeSecondaryPane();
  store.closeSecondaryPane();
  unsubscribe();
  store.openSecondaryPane();
  expect(listener.mock.calls.map(([state]) => state.activePane)).toEqual(["secondary", "primary"]);
});
