// The only place where the page names a native command.

import { invokeCommand } from "./bridge";
import type { Payload } from "./docx-model";
import type {
  DirectoryEntry,
  GitDiffResult,
  OpenedDocument,
  OpenRequest,
  PdfExportResult,
  TextFileContent,
  WorkspaceSearchResult,
} from "./types";

export const SEARCH_LIMIT = 200;

export const openDialog = () => invokeCommand<string | null>("open_dialog");

export const takeInitialDocumentPath = () =>
  invokeCommand<OpenRequest | null>("take_initial_document_path");

export const openDocument = (path: string) =>
  invokeCommand<OpenedDocument>("open_document", { path });

/** The host watches these documents, those that the page can still show, and no others. */
export const watchOnly = (paths: string[]) => invokeCommand<null>("watch_only", { paths });

export const openStdinDocument = (path: string) =>
  invokeCommand<OpenedDocument>("open_stdin_document", { path });

/**
 * With `maxBytes`, reads no more than that from the file's start, cut where a character begins;
 * `truncated` then says whether the file goes on. Without it the whole file is read, and one too
 * large to show is refused.
 */
export const readTextFile = (path: string, maxBytes?: number) =>
  invokeCommand<TextFileContent>("read_text_file", { path, maxBytes });

export const resolveAsset = (rel: string, root: string) =>
  invokeCommand<string | null>("resolve_asset", { rel, root });

/** Whether `rel` names an existing file that lies outside `root`. */
export const liesOutside = (rel: string, root: string) =>
  invokeCommand<boolean>("lies_outside", { rel, root });

export const listFolderMarkdownFiles = (root: string) =>
  invokeCommand<string[]>("list_folder_markdown_files", { root });

export const listRecentPaths = () => invokeCommand<string[]>("list_recent_paths");

export const openExternal = (url: string) => invokeCommand<null>("open_external", { url });

export const openContainingFolder = (path: string) =>
  invokeCommand<null>("open_containing_folder", { path });

export const saveScroll = (path: string, scroll: number) =>
  invokeCommand<null>("save_scroll", { path, scroll });

export const saveHtml = (html: string, suggestedFilename: string) =>
  invokeCommand<string | null>("save_html", { html, suggestedFilename });

export const saveDocx = (payload: Payload) =>
  invokeCommand<string | null>("save_docx", { payload });

/** A data URL of the picture, or the reason why there is none. */
export const fetchWebImage = (url: string) => invokeCommand<string>("fetch_web_image", { url });

/** `look` and `layout` are the page's own texts, kept for the next start. */
export const storeRendering = (
  path: string,
  content: string,
  html: string,
  look: string,
  layout: string,
  digest: string,
) => invokeCommand<null>("store_rendering", { path, content, html, look, layout, digest });

export const saveSvg = (svg: string, suggestedFilename: string) =>
  invokeCommand<string | null>("save_svg", { svg, suggestedFilename });

export const pickPdfPath = (suggestedFilename: string) =>
  invokeCommand<string | null>("pick_pdf_path", { suggestedFilename });

export const exportPdf = (srcPath: string, dstPath: string) =>
  invokeCommand<PdfExportResult>("export_pdf", { srcPath, dstPath });

export const takePrintJob = () => invokeCommand<string>("take_print_job");

/** With an `error`, the export fails with that text instead of printing. */
export const printReady = (error?: string) => invokeCommand<null>("print_ready", { error });

export const gitDiffCurrent = (path: string) =>
  invokeCommand<GitDiffResult>("git_diff_current", { path });

export const openFolderDialog = () => invokeCommand<string | null>("open_folder_dialog");

export const listDirectoryEntries = (path: string) =>
  invokeCommand<DirectoryEntry[]>("list_directory_entries", { path });

export const pathIsDirectory = (path: string) =>
  invokeCommand<boolean>("path_is_directory", { path });

export const searchWorkspace = (root: string, query: string, limit = SEARCH_LIMIT) =>
  invokeCommand<WorkspaceSearchResult>("search_workspace", { root, query, limit });

export const verifyPaths = (root: string | null, candidates: string[]) =>
  invokeCommand<Record<string, boolean>>("verify_paths", { root, candidates });

/** The bytes that the viewer holds, all its processes together. */
export const memoryInUse = () => invokeCommand<number>("memory_in_use");
