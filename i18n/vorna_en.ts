<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="a11y_choose_format">
        <source>Output format of this album</source>
        <translation>Output format of this album</translation>
    </message>
    <message id="a11y_close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Hide details</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Show details</translation>
    </message>
    <message id="a11y_maximize">
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message id="a11y_minimize">
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Open folder</translation>
    </message>
    <message id="a11y_remove_album">
        <source>Remove album</source>
        <translation>Remove album</translation>
    </message>
    <message id="a11y_remove_cd">
        <source>Remove CD</source>
        <translation>Remove CD</translation>
    </message>
    <message id="a11y_remove_goodie">
        <source>Remove goodie</source>
        <translation>Remove goodie</translation>
    </message>
    <message id="a11y_remove_track">
        <source>Remove track</source>
        <translation>Remove track</translation>
    </message>
    <message id="a11y_restore">
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <extracomment>Section heading in capitals; the section menu shows it with only the first letter capitalised.</extracomment>
        <translation>ABOUT US</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Add content to download</translation>
    </message>
    <message id="awaiting_cd_title">
        <source>CD %1</source>
        <extracomment>Heading of one disc of an album; %1 is the disc number.</extracomment>
        <translation>CD %1</translation>
    </message>
    <message id="awaiting_please_select">
        <source>Please select</source>
        <extracomment>Shown in an album's format picker until the first format is chosen.</extracomment>
        <translation>Please select</translation>
    </message>
    <message id="branding_title">
        <source>Vorna</source>
        <translation>Vorna</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Add to queue</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <extracomment>Button label, shown in capitals.</extracomment>
        <translation>BROWSE</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Clear the queue</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Pause download</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Empty downloaded content</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Resume download</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Start download</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, France</source>
        <extracomment>Copyright line of the About section: sign, year, company and postal address.</extracomment>
        <translation>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, France</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <extracomment>The dialog's button reads "OK" in every language.</extracomment>
        <translation>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>New update available !</translation>
    </message>
    <message id="dialog_remove_album_desc">
        <source>Removing this album means it won't download with the rest of the albums you have selected.</source>
        <translation>Removing this album means it won't download with the rest of the albums you have selected.</translation>
    </message>
    <message id="dialog_remove_album_title">
        <source>Do you want to remove the album ?</source>
        <extracomment>Title of the dialog that confirms clearing the queue.</extracomment>
        <translation>Do you want to remove the album ?</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Download error</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>Download of the product data failed</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>Unable to connect to the server, please check your internet connection and retry.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Connection error</translation>
    </message>
    <message id="error_folder_not_writable_desc">
        <source>The chosen download folder cannot be written to. Please choose another folder.</source>
        <translation>The chosen download folder cannot be written to. Please choose another folder.</translation>
    </message>
    <message id="error_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>Folder not writable</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Choose your format</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Please choose an audio format in order to continue</translation>
    </message>
    <message id="format_aac">
        <source>AAC</source>
        <translation>AAC</translation>
    </message>
    <message id="format_aif">
        <source>AIFF</source>
        <translation>AIFF</translation>
    </message>
    <message id="format_aif_cd">
        <source>AIFF (CD)</source>
        <translation>AIFF (CD)</translation>
    </message>
    <message id="format_alac">
        <source>ALAC</source>
        <translation>ALAC</translation>
    </message>
    <message id="format_alac_cd">
        <source>ALAC (CD)</source>
        <translation>ALAC (CD)</translation>
    </message>
    <message id="format_cdquality">
        <source>CD quality</source>
        <translation>CD quality</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC (CD)</source>
        <translation>FLAC (CD)</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>Lossless</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Lossy</translation>
    </message>
    <message id="format_mp3">
        <source>MP3</source>
        <translation>MP3</translation>
    </message>
    <message id="format_wav">
        <source>WAV</source>
        <translation>WAV</translation>
    </message>
    <message id="format_wav_cd">
        <source>WAV (CD)</source>
        <translation>WAV (CD)</translation>
    </message>
    <message id="format_wma">
        <source>WMA</source>
        <translation>WMA</translation>
    </message>
    <message id="home_awaiting_queue_desc">
        <source>Manage download content</source>
        <translation>Manage download content</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Manage and track the progress of your downloads</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>Download Queue</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Please go back to our Shop or Application to select content to download.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>Your download queue is empty.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Tracks</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Download folder</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Vorna</source>
        <translation>Legal notice of Vorna</translation>
    </message>
    <message id="legal_url">
        <source>https://www.store.example/en/legal-notice</source>
        <extracomment>Address of the legal-notice page in this language.</extracomment>
        <translation>https://www.store.example/en/legal-notice</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>Disk space is insufficient for this download.</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message id="settings_album_title">
        <source>Album Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Album Title</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>APPLICATION &amp; INTERFACE</translation>
    </message>
    <message id="settings_artist_name">
        <source>Artist Name</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Artist Name</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Select the audio format you prefer for downloading</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Default audio format</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Simultaneous downloads</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>DOWNLOAD</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Choose if you want to download content like booklets, videos, etc...</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Download album goodies</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Choose your prefered interface language</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>Network</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>NETWORK</translation>
    </message>
    <message id="settings_network_proxy_host">
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message id="settings_network_proxy_password">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="settings_network_proxy_port">
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message id="settings_network_proxy_username">
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Open Downloader automatically after you log into your computer</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Open automatically</translation>
    </message>
    <message id="settings_proxy_credentials_subtitle">
        <source>Only needed if your proxy asks for a username and password</source>
        <translation>Only needed if your proxy asks for a username and password</translation>
    </message>
    <message id="settings_proxy_credentials_title">
        <source>Proxy sign-in</source>
        <translation>Proxy sign-in</translation>
    </message>
    <message id="settings_proxy_http">
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message id="settings_proxy_invalid_host">
        <source>Enter the proxy's host name</source>
        <translation>Enter the proxy's host name</translation>
    </message>
    <message id="settings_proxy_invalid_port">
        <source>Enter a port from 1 to 65535</source>
        <translation>Enter a port from 1 to 65535</translation>
    </message>
    <message id="settings_proxy_server_subtitle">
        <source>The type, address and port of your proxy server</source>
        <translation>The type, address and port of your proxy server</translation>
    </message>
    <message id="settings_proxy_socks5">
        <source>SOCKS5</source>
        <translation>SOCKS5</translation>
    </message>
    <message id="settings_proxy_title">
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message id="settings_proxy_type">
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message id="settings_proxy_use">
        <source>Use a proxy</source>
        <translation>Use a proxy</translation>
    </message>
    <message id="settings_proxy_use_subtitle">
        <source>Send all of Downloader's connections through a proxy server. When this is off, your system's proxy settings apply.</source>
        <translation>Send all of Downloader's connections through a proxy server. When this is off, your system's proxy settings apply.</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Choose if you want album covers to be downloaded as separate files</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Download album covers as separate files</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Choose how many downloads can occur at the same time</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>N° of simultanious downloads</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Select your preferred download folder</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Storage location</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>System</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Choose your prefered interface theme</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Theme</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="settings_track_disc">
        <source>Track Disc</source>
        <extracomment>Naming-template field: the disc number of a track.</extracomment>
        <translation>Track Disc</translation>
    </message>
    <message id="settings_track_number">
        <source>Track Number</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Track Number</translation>
    </message>
    <message id="settings_track_title">
        <source>Track Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Track Title</translation>
    </message>
    <message id="settings_track_version">
        <source>Track Version</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Track Version</translation>
    </message>
    <message id="settings_track_work">
        <source>Track Work</source>
        <extracomment>Naming-template field: the classical work a track belongs to.</extracomment>
        <translation>Track Work</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>We are currently analysing and preparing your request, so please be patient.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Data synchronization...</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Canceled</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Downloaded</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Downloading</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <extracomment>Status label, shown in capitals; also the title of the disk-full message.</extracomment>
        <translation>Error</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>In progress</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Paused</translation>
    </message>
    <message id="state_queued">
        <source>Queued</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Queued</translation>
    </message>
    <message id="state_ready">
        <source>Ready</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Ready</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Choose the format and destination folder, then add your downloads to the queue.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <extracomment>Shown after a count and a space: "3 products added".</extracomment>
        <translation>products added</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Version number</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Version</translation>
    </message>
</context>
</TS>
