import { drawForPaper, renderedDiagrams } from "../../render/diagrams/render";
import { redrawPaneDiagrams } from "../reading/diagram/inline";

/** Paper is white whatever the screen shows, so the diagrams are drawn for it while it prints. */
export async function printPage(): Promise<void> {
  drawForPaper(true);
  try {
    await Promise.all([redrawPaneDiagrams(), renderedDiagrams()]);
    // The page is printed, in the print dialog's own loop, before this returns.
    window.print();
  } finally {
    drawForPaper(false);
    await redrawPaneDiagrams();
  }
}
