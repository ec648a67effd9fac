import { fileName } from "../../base/file-name";
import { exportPdf, pickPdfPath } from "../../host/commands";
import { getActiveDocument } from "../../host/store";
import { friendlyErrorMessage } from "../../render/errors";
import { showNotice } from "../../render/notice";
import { refuseForStdin } from "../documents";
import { NO_DOCUMENT_NOTICE, suggestedName } from "./names";

const PROGRESS_NOTICE_MS = 60_000;

export async function exportAsPdf(): Promise<void> {
  const source = getActiveDocument()?.path;
  if (!source) return showNotice(NO_DOCUMENT_NOTICE);
  if (refuseForStdin("Export as PDF")) return;
  const destination = await pickPdfPath(suggestedName(source, "pdf")).catch((error) =>
    showNotice(`Could not open save dialog: ${friendlyErrorMessage(error)}`),
  );
  if (!destination) return;

  showNotice("Exporting…", PROGRESS_NOTICE_MS);
  try {
    const { partial } = await exportPdf(source, destination);
    showNotice(`Exported ${partial ? "(partial render) " : ""}to ${fileName(destination)}`);
  } catch (error) {
    showNotice(`Export failed: ${friendlyErrorMessage(error)}`);
  }
}
