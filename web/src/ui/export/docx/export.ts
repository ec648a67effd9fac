import { fileName } from "../../../base/file-name";
import { saveDocx } from "../../../host/commands";
import type { Payload } from "../../../host/docx-model";
import { getActiveDocument } from "../../../host/store";
import { parseBody } from "../../../render/article";
import { resolveImageSources } from "../../../render/images";
import type { Token } from "../../../render/markdown/tokens";
import { showErrorNotice, showNotice } from "../../../render/notice";
import { NO_DOCUMENT_NOTICE, suggestedName } from "../names";
import { buildBlocks } from "./blocks";
import { loadImage } from "./images";
import type { Collector } from "./runs";

/** The tokens' image sources must have been resolved. */
async function buildDocxPayload(tokens: Token[], name: string): Promise<Payload> {
  const collector: Collector = { hyperlinks: [], imageSources: [] };
  const blocks = buildBlocks(tokens, collector);
  const images = await Promise.all(collector.imageSources.map(loadImage));
  return { blocks, hyperlinks: collector.hyperlinks, images, suggestedName: name };
}

export async function exportAsWord(): Promise<void> {
  const document = getActiveDocument();
  const tokens = document ? parseBody(document.content) : [];
  if (!document || tokens.length === 0) return showNotice(NO_DOCUMENT_NOTICE);
  try {
    await resolveImageSources(tokens, document.root);
    const path = await saveDocx(
      await buildDocxPayload(tokens, suggestedName(document.path, "docx")),
    );
    if (path) showNotice(`Saved as ${fileName(path)}`);
  } catch (error) {
    showErrorNotice(error);
  }
}
