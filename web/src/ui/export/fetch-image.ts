/** The bytes behind an asset URL, a data URL or a web address. */
export async function fetchImage(address: string): Promise<Blob> {
  const response = await fetch(address);
  if (!response.ok) throw new Error(`fetch ${address} HTTP ${response.status}`);
  return response.blob();
}
