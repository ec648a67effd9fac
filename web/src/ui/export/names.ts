import { markdownStem } from "../../base/file-name";
import { STDIN_PATH } from "../../host/types";

export const NO_DOCUMENT_NOTICE = "Open a document first";

/** The name that a save dialog offers for a document. */
export function suggestedName(path: string, extension: string): string {
  const stem = path === STDIN_PATH ? "stdin-document" : markdownStem(path);
  return `${stem || "document"}.${extension}`;
}
