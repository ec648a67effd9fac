import { pathIsDirectory } from "../host/commands";
import { onFilesDropped } from "../host/shell";
import { getState, setPaneError } from "../host/store";
import { navigate } from "./history";
import { openWorkspace } from "./workspace/sidebar";

const isMarkdown = (path: string) => /\.(?:md|markdown|mdx)$/i.test(path);

/** A folder wins over files; of several, the first. */
async function openDropped(paths: string[]): Promise<unknown> {
  if (paths.length === 0) return;
  for (const path of paths) {
    if (!isMarkdown(path) && (await pathIsDirectory(path))) return openWorkspace(path);
  }
  const markdown = paths.find(isMarkdown);
  if (markdown) return navigate(markdown);
  return setPaneError(getState().activePane, {
    message: "Only .md / .markdown / .mdx files or a folder can be dropped.",
  });
}

export function initDragAndDrop(): void {
  void onFilesDropped(openDropped);
}
