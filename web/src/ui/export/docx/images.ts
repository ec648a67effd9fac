import { imageSettled } from "../../../base/dom";
import { assetPath, isAssetUrl } from "../../../host/bridge";
import type { Image as DocxImage } from "../../../host/docx-model";
import { fetchImage, isWebAddress } from "../fetch-image";

const UNKNOWN_SIZE = { width: 400, height: 300 };

export function imageExtension(source: string): string {
  const named = /\.(png|jpe?g|gif|svg)(?:\?|#|$)/i.exec(source)?.[1]?.toLowerCase();
  if (named) return named === "jpg" ? "jpeg" : named;
  const subtype = /^data:image\/([a-z+]+)/i.exec(source)?.[1];
  return subtype === "svg+xml" ? "svg" : (subtype ?? "png");
}

/** How a notice names an image: a file by its path, anything else by its address. */
function imageName(source: string): string {
  if (isAssetUrl(source)) return assetPath(source);
  return source.startsWith("data:") ? `${source.slice(0, 24)}…` : source;
}

async function imageBytes(source: string): Promise<Blob> {
  try {
    return await fetchImage(source);
  } catch (reason) {
    const why = typeof reason === "string" ? reason : "it could not be read";
    throw `Couldn't export the image ${imageName(source)}: ${why}`;
  }
}

/** The size is measured on the very bytes that are embedded. */
export async function loadImage(source: string): Promise<DocxImage> {
  const blob = await imageBytes(source);
  const picture = new Image();
  picture.src = URL.createObjectURL(blob);
  await imageSettled(picture);
  URL.revokeObjectURL(picture.src);
  return {
    bytes: Array.from(new Uint8Array(await blob.arrayBuffer())),
    // A web address often names no type, or another than the server sends.
    ext: imageExtension(isWebAddress(source) && blob.type ? `data:${blob.type}` : source),
    pxWidth: picture.naturalWidth || UNKNOWN_SIZE.width,
    pxHeight: picture.naturalHeight || UNKNOWN_SIZE.height,
  };
}
