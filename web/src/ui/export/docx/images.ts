import { imageSettled } from "../../../base/dom";
import type { Image as DocxImage } from "../../../host/docx-model";
import { fetchImage } from "../fetch-image";

const UNKNOWN_SIZE = { width: 400, height: 300 };

export function imageExtension(source: string): string {
  const named = /\.(png|jpe?g|gif|svg)(?:\?|#|$)/i.exec(source)?.[1]?.toLowerCase();
  if (named) return named === "jpg" ? "jpeg" : named;
  const subtype = /^data:image\/([a-z+]+)/i.exec(source)?.[1];
  return subtype === "svg+xml" ? "svg" : (subtype ?? "png");
}

/** The size is measured on the very bytes that are embedded. */
export async function loadImage(source: string): Promise<DocxImage> {
  const blob = await fetchImage(source);
  const picture = new Image();
  picture.src = URL.createObjectURL(blob);
  await imageSettled(picture);
  URL.revokeObjectURL(picture.src);
  return {
    bytes: Array.from(new Uint8Array(await blob.arrayBuffer())),
    ext: imageExtension(source),
    pxWidth: picture.naturalWidth || UNKNOWN_SIZE.width,
    pxHeight: picture.naturalHeight || UNKNOWN_SIZE.height,
  };
}
