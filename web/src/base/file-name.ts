import { shownName } from "./path-text";

/** In a path that starts at the root, a backslash is an ordinary character. */
function lastSeparator(path: string): number {
  const slash = path.lastIndexOf("/");
  return path.startsWith("/") ? slash : Math.max(slash, path.lastIndexOf("\\"));
}

/** The last component, as the reader sees it. */
export function fileName(path: string): string {
  return shownName(path.slice(lastSeparator(path) + 1));
}

/** A root keeps its separator; a bare name has the empty folder. */
export function parentFolderOf(path: string): string {
  const folder = path.slice(0, lastSeparator(path) + 1);
  return /^(?:[a-z]:)?[/\\]$/i.test(folder) ? folder : folder.slice(0, -1);
}

/** The file's name without ".md" or ".markdown". */
export function markdownStem(path: string): string {
  return fileName(path).replace(/\.(?:md|markdown)$/i, "");
}
