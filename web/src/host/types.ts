export interface OpenRequest {
  kind: "file" | "folder" | "stdin";
  path: string;
}

export interface TextFileContent {
  path: string;
  content: string;
  lastModified: number;
  /** Only when just the file's start was asked for: whether the file goes on beyond it. */
  truncated?: boolean;
}

export interface OpenedDocument extends TextFileContent {
  /** Fresh for every opening. */
  id: string;
  /** The folder that links and images are confined to; empty for piped input. */
  root: string;
  savedScroll: number | null;
}

export const STDIN_PATH = "<stdin>";

export function isStdinDocument(document: OpenedDocument | null): boolean {
  return document?.path === STDIN_PATH;
}

export interface DocumentChangedPayload {
  path: string;
}

export interface DirectoryEntry {
  name: string;
  path: string;
  isDirectory: boolean;
  modified: number | null;
}

export interface SearchMatch {
  path: string;
  relative: string;
  lineNumber: number;
  preview: string;
}

export interface WorkspaceSearchResult {
  matches: SearchMatch[];
  filesScanned: number;
  filesSkippedTooLarge: number;
  truncated: boolean;
}

export type GitDiffResult =
  | { status: "ok"; diff: string }
  | { status: "error"; message: string }
  | { status: "no_changes" | "not_git_repo" | "git_missing" };

export interface PdfExportResult {
  /** The print page never reported ready, so the PDF shows what it had by then. */
  partial: boolean;
  bytes: number;
}
