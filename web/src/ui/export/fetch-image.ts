import { fetchWebImage } from "../../host/commands";

export function isWebAddress(address: string): boolean {
  return /^https?:/i.test(address);
}

/**
 * The bytes behind an asset URL, a data URL or a web address. The host fetches a web image,
 * since most servers let no other site's page read theirs. Fails with the reason, as text.
 */
export async function fetchImage(address: string): Promise<Blob> {
  const readable = isWebAddress(address) ? await fetchWebImage(address) : address;
  const response = await fetch(readable).catch(() => {
    throw "it could not be read";
  });
  if (response.status === 404) throw "file not found";
  if (response.status === 413) throw "too large to show";
  if (!response.ok) throw `HTTP ${response.status}`;
  return response.blob();
}
